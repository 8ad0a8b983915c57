#!/usr/bin/env bash
# The built program, from outside, with reads of one file failed by strace's fault injection
# (EIO, and a read that comes back empty before the file's end): every read of actvclks.dat, its
# reads from the third on, and the reads of cityinfo.dat from the second on. The program starts,
# ends as Exit answered with Yes, and actvclks.dat is the same file with the same bytes after it.
# A run without faults rewrites the file, so the check can tell.
# Usage: test_readfaults.sh <quorvel> <quorvel-seed> <folder of the shipped data>
set -euo pipefail
quorvel=$1 seed=$2 data=$3
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
if ! command -v strace >/dev/null; then
  echo "SKIP: strace is not installed (tools/deps.sh installs it)"
  exit 77
fi
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace can't trace here (ptrace not permitted)"
  exit 77
fi
work=$(mktemp -d /tmp/qv-readfaults-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The shipped cities and four saved clocks: the three seeded ones and a copy of the second
# renamed Paris, France.
base=$work/base
mkdir -p "$base"
cp "$data/cityinfo.dat" "$data/measures.dat" "$base/"
TZ=Europe/London "$seed" "$base" >/dev/null
python3 - "$base/actvclks.dat" <<'EOF'
import sys
path = sys.argv[1]
data = open(path, 'rb').read()
rec = bytearray(data[144:288])
for offset, size, text in ((0, 26, b'Paris'), (26, 36, b'France')):
    rec[offset:offset + size] = text + b'\0' * (size - len(text))
open(path, 'wb').write(data + bytes(rec))
EOF
[ "$(stat -c %s "$base/actvclks.dat")" = 576 ] || fail "the fixture holds $(stat -c %s "$base/actvclks.dat") bytes"

# run <name> <file> <injection, or "none">: the program on a copy of the fixture for 3 seconds.
run() {
  local dir=$work/$1
  cp -a "$base" "$dir"
  local inode
  inode=$(stat -c %i "$dir/actvclks.dat")
  if [ "$3" = none ]; then
    timeout 120 "$quorvel" --folder "$dir" --quit-after 3 >"$dir.out" 2>&1 || fail "$1: the program ended with $?"
  else
    # LeakSanitizer can't run under a tracer; the sanitizer build's other checks still do.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      timeout 120 strace -f -o "$dir.strace" -e trace=pread64 -e inject=pread64:"$3" -P "$dir/$2" \
      "$quorvel" --folder "$dir" --quit-after 3 >"$dir.out" 2>&1 || fail "$1: the program ended with $? ($(tail -3 "$dir.out"))"
    grep -q INJECTED "$dir.strace" || fail "$1: no read of $2 was failed"
  fi
  same_inode=$([ "$(stat -c %i "$dir/actvclks.dat")" = "$inode" ] && echo yes || echo no)
  same_bytes=$(cmp -s "$base/actvclks.dat" "$dir/actvclks.dat" && echo yes || echo no)
}

run control actvclks.dat none
[ "$same_inode" = no ] || fail "the run without faults did not save actvclks.dat: the check can't tell"

for row in "every-read actvclks.dat error=EIO:when=1+" \
           "from-the-third actvclks.dat error=EIO:when=3+" \
           "short-from-the-third actvclks.dat retval=0:when=3+" \
           "cities-from-the-second cityinfo.dat error=EIO:when=2+"; do
  read -r name file injection <<<"$row"
  run "$name" "$file" "$injection"
  [ "$same_bytes" = yes ] || fail "$name: actvclks.dat changed: $(stat -c %s "$work/$name/actvclks.dat") bytes of 576"
  [ "$same_inode" = yes ] || fail "$name: actvclks.dat was written over"
  cmp -s "$data/cityinfo.dat" "$work/$name/cityinfo.dat" || fail "$name: cityinfo.dat changed"
  echo "ok: $name ($injection on $file): actvclks.dat kept"
done
