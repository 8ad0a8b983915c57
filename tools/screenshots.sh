#!/usr/bin/env bash
# Makes the screenshots of docs/ (README and the AppStream description) under Xvfb:
#   docs/main-window.png  the main window with the first clocks of a new user in Paris
#   docs/help-window.png  the guide in its window, opened with F1
#   docs/small-display.png  the small clock display
# Run from anywhere: tools/screenshots.sh (builds quorvel first). Needs xvfb, x11-apps, xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
build="${QV_BUILD_DIR:-build}"
cmake --build "$build" --target quorvel >/dev/null
program="$repo/$build/quorvel"
[ "${build:0:1}" = / ] && program="$build/quorvel"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/shoot.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
program=$1 work=$2 docs=$3 tools=$4
export TZ=Europe/Paris LANG=C.UTF-8 XDG_RUNTIME_DIR=$work HOME=$work/home
"$program" --folder "$work/clocks" --quit-after 30 &
pid=$!
shot() {  # window id, name
  xwd -silent -id "$1" >"$work/$2.xwd"
  python3 "$tools/xwdtopng.py" "$work/$2.xwd" "$docs/$2.png"
}
window() {  # exact title
  local id=""
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { echo "screenshots: no window \"$1\"" >&2; return 1; }
  echo "$id"
}
main=$(window 'Quorvel - .*')
sleep 2
shot "$main" main-window
xdotool windowfocus --sync "$main" key F1
help=$(window 'Quorvel Help')
sleep 1
shot "$help" help-window
xdotool windowfocus --sync "$help" key Escape
xdotool windowfocus --sync "$main" key alt+w
sleep 0.5
xdotool key m
sleep 2
shot "$(window 'Quorvel - .*')" small-display
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER
chmod +x "$work/shoot.sh"
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" "$work/shoot.sh" "$program" "$work" "$repo/docs" "$repo/tools"
ls -l docs/*.png
