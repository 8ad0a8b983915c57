#!/usr/bin/env bash
# Checks Quorvel as a user gets it: builds the Debian package, unpacks it into a temporary root,
# validates its menu entry and AppStream description, then starts the unpacked program the way the
# menu entry does, offscreen on a fresh HOME: it must make its folder, copy the shipped data, seed
# the first clocks and end by itself with exit code 0.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QV_BUILD_DIR:-build}"
id=org.quorvel.Quorvel

fail() { echo "installtest: $*" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

cmake --build "$build" --target quorvel >/dev/null
rm -f "$build"/quorvel_*.deb
(cd "$build" && cpack -G DEB) >"$root/cpack.txt" 2>&1 || { cat "$root/cpack.txt" >&2; fail "cpack failed"; }
deb=$(ls "$build"/quorvel_*.deb)
dpkg -x "$deb" "$root/pkg"
usr="$root/pkg/usr"

# Debian's own checks of the package: any error or warning fails. The informational tags are
# shown; each one that stays has its reason in packaging/lintian-info.txt.
lintian_out="$root/lintian.txt"
lintian --info --display-level '>=pedantic' --color never "$deb" >"$lintian_out" 2>"$root/lintian-err.txt" || true
if grep -Eq '^[EW]: ' "$lintian_out"; then
  cat "$lintian_out" >&2
  fail "lintian reports errors or warnings on $(basename "$deb")"
fi
while read -r tag; do
  grep -q "^$tag:" packaging/lintian-info.txt || { cat "$lintian_out" >&2; fail "lintian's $tag has no reason in packaging/lintian-info.txt"; }
done < <(sed -n 's/^[IP]: [^ ]* \([a-z0-9-]*\).*/\1/p' "$lintian_out" | sort -u)

depends=$(dpkg-deb -f "$deb" Depends)
for want in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 qt6-qpa-plugins qt6-wayland libc6; do
  [[ $depends == *"$want"* ]] || fail "Depends lacks $want: $depends"
done

for f in bin/quorvel share/quorvel/cityinfo.dat share/quorvel/measures.dat \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/quorvel.svg; do
  [ -e "$usr/$f" ] || fail "the package lacks /usr/$f"
done
for size in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/quorvel.png"
  [ -e "$icon" ] || fail "the package lacks the ${size} px icon"
  file "$icon" | grep -q "$size x $size" || fail "$icon is not $size x $size pixels"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
for want in fonts-noto-cjk sound-theme-freedesktop; do
  [[ $recommends == *"$want"* ]] || fail "Recommends lacks $want: $recommends"
done
# The program goes in stripped of symbols and debug sections.
file -L "$usr/bin/quorvel" | grep -q ', stripped' || fail "the packaged program is not stripped"
if readelf -S "$usr/bin/quorvel" | grep -Eq '\.(debug_|symtab)'; then fail "the packaged program has debug sections"; fi

# The manual page, formatted as man shows it: any warning of the formatter fails.
page="$usr/share/man/man1/quorvel.1.gz"
[ -e "$page" ] || fail "the package lacks the manual page"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
  fail "man could not format the manual page"
[ -z "$man_warnings" ] || fail "the manual page has formatting warnings: $man_warnings"
for section in OPTIONS FILES ENVIRONMENT; do
  zcat "$page" | grep -q "^\.SH $section" || fail "the manual page has no $section section"
done

desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"

# The menu entry's command line, with the unpacked program in place of the installed one.
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/applications/$id.desktop")
[[ $exec_line == "quorvel "* ]] || fail "unexpected Exec line: $exec_line"
read -r -a args <<<"${exec_line#quorvel }"

home="$root/home"
mkdir -p "$home" "$root/cwd"
status=0
(cd "$root/cwd" && env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 TZ=Europe/Paris \
   QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$root" \
   timeout 60 "$usr/bin/quorvel" "${args[@]}" --quit-after 2) >"$root/out.txt" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$root/out.txt" >&2; fail "the installed program ended with code $status"; }

folder="$home/.local/share/quorvel"
[ -d "$folder" ] || fail "no folder $folder"
cmp -s "$folder/cityinfo.dat" "$usr/share/quorvel/cityinfo.dat" || fail "cityinfo.dat was not copied"
cmp -s "$folder/measures.dat" "$usr/share/quorvel/measures.dat" || fail "measures.dat was not copied"
size=$(stat -c %s "$folder/actvclks.dat" 2>/dev/null || echo 0)
{ [ "$size" -ge 144 ] && [ $((size % 144)) = 0 ]; } || fail "actvclks.dat holds no clocks ($size bytes)"
[ -z "$(ls -A "$root/cwd")" ] || fail "files were written into the current folder"
echo "installtest: $(basename "$deb") installs, validates and starts with $((size / 144)) seeded clocks"
