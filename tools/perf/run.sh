#!/usr/bin/env bash
# Quorvel's performance report: start-up, peak memory and idle cost, side by side with the floor
# of its toolkit (tools/perf/floor: a bare Qt 6 MDI window with six clocks), in one run under Xvfb.
#
#   tools/perf/run.sh [RUNS] [CASE...]   (default 3 runs of every case; about RUNS x 70 s a case)
#
# Builds quorvel and qv-perf-clocks in ${QV_BUILD_DIR:-build} and the floor program in a
# temporary folder, then starts in turn, RUNS times each, on the same fixture (a temporary working
# folder with the shipped data files and six open clocks):
#   floor            the floor, repainting its six clocks once a minute and waking for nothing else
#   floor indicator  the same with a toolbar whose seconds indicator is repainted every second, as
#                    Quorvel's regular display shows one
#   floor seconds    the floor, repainting the band of the two lower lines of each clock every second
#   regular          Quorvel in the regular display
#   small            Quorvel in the small display (entered through the Window menu with xdotool)
#   floor-minimised  the floor, minimised by a window manager (openbox, started once the window is
#                    mapped) before the idle span
#   minimised        Quorvel in the regular display, minimised the same way
#   planner          the Meeting Planner opened with 50 rows and its date changed: the main thread's
#                    time of each (tests/planner/bench_planner, Google Benchmark, offscreen; goal
#                    under 50 ms each), printed after the table
#   hidden           Quorvel hidden to the panel: its icon registered with a StatusNotifierWatcher
#                    (tools/perf/floor/panelwatcher.cpp) on a session bus of its own, the window
#                    hidden by a click on the icon sent over the bus, as a panel sends it; the
#                    watcher reads nothing back, where a desktop's panel reads the item's
#                    properties again after each of its New... signals (wake-ups left out here)
#   panel-minimised  Quorvel minimised as in minimised, with its icon registered as in hidden: what
#                    the icon costs a program that is only minimised
# CASE names the cases to run (in the order above); without one, all run.
# It prints for each: the time from the start to its window being mapped (watched from outside by
# tools/perf/waitmap.c), the peak RSS (VmHWM), the idle CPU between +5 s and +65 s (+40 s and
# +100 s for the minimised cases; CPU time of all its threads from /proc/PID/task/*/schedstat, in
# nanoseconds; utime+stime counts only in 10 ms ticks) and the wake-ups a minute in that span (the voluntary context switches of all its
# threads, /proc/PID/task/*/status), as medians with their ranges, and Quorvel's figures as ratios
# to the floor's: regular to the floor and to the floor with an indicator, small to the seconds
# floor, minimised to the floor that wakes once a minute and to the same floor minimised, hidden
# to the floor minimised and to Quorvel minimised (the bus's daemon and the watcher not counted).
# Needs Xvfb, openbox, xdotool, xwininfo, python3, a C compiler and Qt 6 (tools/deps.sh installs
# them). Not part of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
shift $(( $# > 0 ? 1 : 0 ))
all_cases=(floor floor-indicator floor-seconds regular small floor-minimised minimised planner hidden
  panel-minimised)
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=("${all_cases[@]}")
for c in "${cases[@]}"; do
  [[ " ${all_cases[*]} " == *" $c "* ]] || { echo "run.sh: no case $c (cases: ${all_cases[*]})" >&2; exit 2; }
done
# The planner's benchmark runs apart from the measured starts.
planner=0
measured=()
for c in "${cases[@]}"; do
  if [ "$c" = planner ]; then planner=1; else measured+=("$c"); fi
done
cases=("${measured[@]}")
source tools/deps.sh
qv_install_deps
idle_from=5
idle_for=60
# A minimised program is measured once the start-up's background work is over (Quorvel's rules
# comparison in a copy of itself, and Qt's pool threads, which end 30 s after their last task), so
# that the span shows the steady wake-ups a minute.
idle_from_minimised=40

build="${QV_BUILD_DIR:-build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorvel qv-perf-clocks >/dev/null
build=$(cd "$build" && pwd)

run_planner() {
  [ "$planner" = 1 ] || return 0
  cmake --build "$build" -j "$(nproc)" --target bench_planner >/dev/null
  echo
  echo "Meeting Planner, 50 rows: main-thread time to open it and to change its date (goal under 50 ms each)"
  QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$build/tests/planner/bench_planner" 2>/dev/null |
    grep -E '^(BM_|-|Benchmark)'
}
if [ ${#cases[@]} -eq 0 ]; then
  run_planner
  exit 0
fi

tmp=$(mktemp -d /tmp/qvperf.XXXXXX)
xvfb_pid=
wm_pid=
bus_pid=
watcher_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

cmake -S tools/perf/floor -B "$tmp/floor" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$tmp/floor" >/dev/null
cc -O2 -o "$tmp/waitmap" tools/perf/waitmap.c -lX11
# A copy, so that a build during the run does not change what is measured.
cp "$build/quorvel" "$tmp/quorvel"

# A display of our own.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The fixture: the shipped data files and six open clocks.
fixture="$tmp/fixture"
mkdir -p "$fixture"
cp data/*.dat "$fixture/"
"$build/qv-perf-clocks" "$fixture" "London" "New York" "Tokyo" "Paris" "Sydney" "Los Angeles"

cpu_ns() {  # CPU time of all threads of a process, in nanoseconds
  local total=0 t v
  for t in /proc/"$1"/task/*/schedstat; do
    read -r v _ < "$t" 2>/dev/null || continue
    total=$((total + v))
  done
  echo "$total"
}

wakeups() {  # voluntary context switches of each thread of a process (how often it slept): tid=n,...
  local t v out=
  for t in /proc/"$1"/task/*; do
    v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$t/status" 2>/dev/null) || continue
    out+="${t##*/}=${v:-0},"
  done
  echo "${out:-none}"
}

# Minimises the program's window through a window manager, started for it once the window is
# mapped (waitmap watches the root window, where a window manager would put its frames instead).
minimise() {  # pid
  local window state
  window=$(xdotool search --onlyvisible --pid "$1" | head -n1)
  [ -n "$window" ] || { echo "run.sh: no window of $1 to minimise" >&2; kill "$1"; exit 1; }
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  # The window manager takes the window over at its start; asked too early it may not minimise it.
  for _ in $(seq 20); do
    sleep 0.5
    xdotool windowminimize "$window"
    sleep 0.2
    state=$(xwininfo -id "$window" | awk '/Map State:/ {print $3}')
    [ "$state" != IsViewable ] && break
  done
  if [ "$state" = IsViewable ]; then
    echo "run.sh: the window of $1 was not minimised" >&2
    kill "$1"
    exit 1
  fi
}

# A session bus with a panel's watcher on it, for the hidden case; the address in bus_address.
bus_address=
start_panel() {
  bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$tmp/bus.pid")
  bus_pid=$(cat "$tmp/bus.pid")
  DBUS_SESSION_BUS_ADDRESS=$bus_address "$tmp/floor/qvpanelwatcher" > "$tmp/items" &
  watcher_pid=$!
  for _ in $(seq 100); do
    DBUS_SESSION_BUS_ADDRESS=$bus_address dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true && return
    sleep 0.1
  done
  echo "run.sh: the panel's watcher did not start" >&2
  exit 1
}
stop_panel() {
  kill "$watcher_pid" "$bus_pid" 2>/dev/null || true
  wait "$watcher_pid" 2>/dev/null || true
  watcher_pid= bus_pid= bus_address=
}

# Hides Quorvel to the panel as a click on its icon does: the item's Activate, over the bus.
hide_to_panel() {  # pid
  local window item state
  window=$(xdotool search --onlyvisible --pid "$1" --name '^Quorvel' | head -n1)
  for _ in $(seq 100); do
    item=$(head -n1 "$tmp/items")
    [ -n "$item" ] && break
    sleep 0.1
  done
  [ -n "$item" ] || { echo "run.sh: Quorvel's icon did not register" >&2; kill "$1"; exit 1; }
  # Asked while the start-up still places the window, it may show again: asked again then.
  for _ in $(seq 10); do
    sleep 1
    # A call that expects no reply is dropped by the item: the reply is asked for.
    DBUS_SESSION_BUS_ADDRESS=$bus_address dbus-send --session --print-reply --dest="${item%%/*}" \
      /StatusNotifierItem org.kde.StatusNotifierItem.Activate int32:0 int32:0 >/dev/null
    sleep 0.5
    state=$(xwininfo -id "$window" | awk '/Map State:/ {print $3}')
    [ "$state" != IsViewable ] && return
  done
  echo "run.sh: Quorvel was not hidden to the panel" >&2
  kill "$1"
  exit 1
}

results="$tmp/results"
: > "$results"
measure() {  # name program args...
  local name=$1
  shift
  local work="$tmp/work"
  rm -rf "$work"
  cp -r "$fixture" "$work"
  local started pid ms
  local bus=()
  if [ "$name" = hidden ] || [ "$name" = panel-minimised ]; then
    start_panel
    bus=(DBUS_SESSION_BUS_ADDRESS="$bus_address")
  fi
  started=$(date +%s.%N)
  read -r pid ms < <(cd "$work" && env "${bus[@]}" "$tmp/waitmap" "$@")
  if [ "$name" = small ]; then
    sleep 1
    local window
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Quorvel' | head -n1)
    xdotool windowfocus --sync "$window" key alt+w m
    sleep 0.5
    # Six chosen clocks make a strip of six windows 100 pixels wide; below the menu bar it is only
    # as high as the band of a small clock, far lower than the regular display. (Without a window
    # manager the window has no frame: what xwininfo measures is the client area.)
    local width height
    read -r width height < <(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    if [ "$width" != 600 ] || [ "$height" -ge 150 ]; then
      echo "run.sh: Quorvel did not enter the small display (window ${width}x$height)" >&2
      kill "$pid"
      exit 1
    fi
  fi
  local from=$idle_from
  if [[ $name == *minimised ]]; then
    minimise "$pid"
    from=$idle_from_minimised
  elif [ "$name" = hidden ]; then
    hide_to_panel "$pid"
    from=$idle_from_minimised
  fi
  sleep "$(awk -v s="$started" -v f="$from" -v n="$(date +%s.%N)" 'BEGIN {d = s + f - n; print (d > 0 ? d : 0)}')"
  local cpu0 cpu1 wake0 wake1 hwm
  cpu0=$(cpu_ns "$pid")
  wake0=$(wakeups "$pid")
  sleep "$idle_for"
  cpu1=$(cpu_ns "$pid")
  wake1=$(wakeups "$pid")
  if [ "$name" = hidden ] && xdotool search --onlyvisible --pid "$pid" --name '^Quorvel' >/dev/null; then
    echo "run.sh: Quorvel's window came back from the panel during the idle span" >&2
    kill "$pid"
    exit 1
  fi
  hwm=$(awk '/VmHWM/ {print $2}' /proc/"$pid"/status)
  kill "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=
  fi
  if [ "$name" = hidden ] || [ "$name" = panel-minimised ]; then stop_panel; fi
  echo "$name $ms $hwm $cpu0 $cpu1 $wake0 $wake1" >> "$results"
}

declare -A programs=(
  [floor]="$tmp/floor/qvfloor" [floor-indicator]="$tmp/floor/qvfloor --indicator"
  [floor-seconds]="$tmp/floor/qvfloor --seconds" [regular]="$tmp/quorvel" [small]="$tmp/quorvel"
  [floor-minimised]="$tmp/floor/qvfloor" [minimised]="$tmp/quorvel" [hidden]="$tmp/quorvel"
  [panel-minimised]="$tmp/quorvel")
for run in $(seq "$runs"); do
  for c in "${cases[@]}"; do
    # shellcheck disable=SC2086
    measure "$c" ${programs[$c]}
  done
  echo "run $run of $runs done" >&2
done

python3 - "$results" "$idle_for" "$runs" "$idle_from" "$idle_from_minimised" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
idle_for = float(sys.argv[2])
idle_from, idle_from_minimised = int(sys.argv[4]), int(sys.argv[5])
data = {}
for name, ms, hwm, c0, c1, w0, w1 in rows:
    d = data.setdefault(name, {"start": [], "rss": [], "cpu": [], "wake": []})
    d["start"].append(float(ms))
    d["rss"].append(int(hwm) / 1024)
    d["cpu"].append((int(c1) - int(c0)) / 1e9 / idle_for * 100)
    # Threads that ended during the span are left out; threads that began count from 0.
    before = dict(p.split("=") for p in w0.split(",") if "=" in p)
    after = dict(p.split("=") for p in w1.split(",") if "=" in p)
    woke = sum(int(n) - int(before.get(tid, 0)) for tid, n in after.items())
    d["wake"].append(woke / idle_for * 60)
def cell(values, unit, digits):
    unit = f" {unit}" if unit else ""
    return f"{statistics.median(values):.{digits}f}{unit} ({min(values):.{digits}f}-{max(values):.{digits}f})"
names = [("floor", "bare Qt"), ("floor-indicator", "bare Qt, seconds indicator"),
         ("floor-seconds", "bare Qt, seconds"), ("regular", "Quorvel regular"), ("small", "Quorvel small display"),
         ("floor-minimised", "bare Qt, minimised"), ("minimised", "Quorvel minimised"),
         ("hidden", "Quorvel hidden to the panel"), ("panel-minimised", "Quorvel minimised, icon in the panel")]
names = [(n, t) for n, t in names if n in data]
floors = {"regular": ["floor", "floor-indicator"], "small": ["floor-seconds"],
          "minimised": ["floor", "floor-minimised"], "hidden": ["floor-minimised", "minimised"],
          "panel-minimised": ["minimised", "hidden"]}
metrics = [("start", "start to window mapped", "ms", 0), ("rss", "peak RSS", "MiB", 1),
           ("cpu", "idle CPU", "%", 3), ("wake", "wake-ups a minute", "", 1)]
span = lambda f: f"+{f} s to +{f + int(idle_for)} s"
print(f"medians of {sys.argv[3]} runs (range in brackets); ratios: regular to bare Qt / to bare Qt with a seconds indicator,")
print("small display to bare Qt seconds, minimised to bare Qt / to bare Qt minimised,")
print("hidden to the panel to bare Qt minimised / to Quorvel minimised,")
print("minimised with the icon to Quorvel minimised / to Quorvel hidden;")
print(f"idle span {span(idle_from)} after the start, for the minimised cases {span(idle_from_minimised)}")
print()
print("| | " + " | ".join(title for _, title in names) + " |")
print("|---" * (len(names) + 1) + "|")
for key, title, unit, digits in metrics:
    cells = []
    for name, _ in names:
        text = cell(data[name][key], unit, digits)
        ratios = [statistics.median(data[name][key]) / statistics.median(data[floor][key])
                  for floor in floors.get(name, []) if floor in data and statistics.median(data[floor][key]) > 0]
        if ratios and (key != "wake" or name in ("hidden", "panel-minimised")):
            text += " **" + " / ".join(f"{r:.2f}x" for r in ratios) + "**"
        cells.append(text)
    print(f"| {title} | " + " | ".join(cells) + " |")
PY
run_planner

# One step of the time control with 50 open clocks (the moment moved, every clock repainted), on
# the offscreen platform: main-thread time per step.
if cmake --build "$build" -j "$(nproc)" --target bench_timeslider >/dev/null 2>&1; then
  echo
  QT_QPA_PLATFORM=offscreen "$build/tests/timeslider/bench_timeslider" --benchmark_format=console 2>/dev/null |
    awk '/^SliderStep/ { printf "time control, one step with %s clocks: %s %s a step (goal 8 ms)\n", substr($1, 12), $2, $3 }'
fi
