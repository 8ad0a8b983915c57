#!/usr/bin/env bash
# The program's writes, each failed and killed at every file operation it makes, from outside by
# strace. writepathdriver makes one write (a path) through the model calls the windows make; a run
# without faults gives the new files, the fixture the old ones. Then, for every file operation of
# the path (a system call that names a file of the sweep's folders, by path or by descriptor), one
# run is killed there (SIGKILL) and one each fails it with ENOSPC and with EIO. After each run every
# file must hold exactly its old bytes or exactly its new ones; a run failed on the way that left
# the files as they were must have said so (a non-zero status); a temporary file may be left only
# by a kill or a failed removal, and what a start removes (the driver's cleanup) must remove it;
# the only exception, counted, is one left beside an invitation, in a folder the user chose.
# Usage: test_writesweep.sh <writepathdriver> <folder of the shipped data> [path...]
#   QV_SWEEP_JOBS: runs at once (default: the processors); QV_SWEEP_FAULTS: which runs, a list of
#   kill, ENOSPC, EIO (default: all three).
set -euo pipefail
driver=$1 data=$2
shift 2
export LANG=C.UTF-8 TZ=Europe/London
# LeakSanitizer can't run under a tracer; the sanitizer build's other checks still do.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if ! command -v strace >/dev/null; then
  echo "SKIP: strace is not installed (tools/deps.sh installs it)"
  exit 77
fi
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace can't trace here (ptrace not permitted)"
  exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ $# -gt 0 ]; then paths=("$@"); else mapfile -t paths < <("$driver" --list); fi
read -r -a faults <<<"${QV_SWEEP_FAULTS:-kill ENOSPC EIO}"
jobs=${QV_SWEEP_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Every system call that opens, reads, writes, flushes, names, looks at or removes a file.
ops=openat,open,creat,read,pread64,write,pwrite64,writev,fsync,fdatasync,ftruncate,truncate,fchmod,close
ops+=,rename,renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,mkdirat,symlink,symlinkat
ops+=,fstat,newfstatat,statx,lseek,fcntl,getdents64,readlink
# Where possible in memory: a sweep makes thousands of small files and flushes each.
tmp=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
work=$(mktemp -d "$tmp/qv-writesweep-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A small shipped data folder: seven cities of the shipped database (those of the first start among
# them) and the unit tables.
mkdir "$work/data"
python3 - "$data/cityinfo.dat" "$work/data/cityinfo.dat" <<'EOF'
import sys
size = 377  # sizeof(CityRecord)
data = open(sys.argv[1], 'rb').read()
wanted = {b'London', b'Paris', b'New York', b'Tokyo', b'Sydney', 'Reykjavík'.encode(), b'UTC'}
out = b''.join(data[i:i + size] for i in range(0, len(data) - size + 1, size)
               if data[i:i + 26].split(b'\0')[0] in wanted)
assert len(out) == len(wanted) * size, len(out) // size
open(sys.argv[2], 'wb').write(out)
EOF
cp "$data/measures.dat" "$work/data/"
"$driver" prepare "$work/base" "$work/data" >/dev/null || fail "the fixture could not be made"

# The folders a path starts from: the working folder w, and beside it the folders of the writes
# that go elsewhere (config/autostart, export).
make_fixture() {
  local path=$1 dir=$2
  mkdir -p "$dir"
  case $path in
  invitation) cp -a "$work/base" "$dir/w" && mkdir "$dir/export" ;;
  first-start) return ;;
  city-create) cp -a "$work/base" "$dir/w" && rm "$dir/w/cityinfo.dat" ;;
  login-off) cp -a "$work/base" "$dir/w" && "$driver" login-on "$dir/w" >/dev/null ;;
  *) cp -a "$work/base" "$dir/w" ;;
  esac
}

# The files of a folder, temporary ones left out, one relative name a line.
list_files() {
  [ -d "$1" ] || return 0
  (cd "$1" && find . -type f ! -name '.quorvel-tmp-*' | sort)
}
temp_files() {
  [ -d "$1" ] || return 0
  find "$1" -name '.quorvel-tmp-*' | sort
}

# run_point <path> <syscall> <invocation> <fault>: one run and its checks, one line of results:
# "<path> <syscall>:<invocation> <fault> <checks> <verdict> <temporary files left outside w>",
# the verdict "ok" or what failed.
run_point() {
  local path=$1 call=$2 nth=$3 fault=$4
  local dir=$work/runs/$path/$call-$nth-$fault
  make_fixture "$path" "$dir"
  local action
  [ "$fault" = kill ] && action=signal=SIGKILL || action=error=$fault
  local rc=0
  strace -f -qq -o "$dir.trace" -e trace="$call" -e inject="$call:$action:when=$nth" \
    "$driver" "$path" "$dir/w" "$work/data" >"$dir.out" 2>&1 || rc=$?
  local verdict=ok checks=0
  if [ "$fault" = kill ]; then
    [ "$rc" = 137 ] && grep -q 'killed by SIGKILL' "$dir.trace" || verdict="missed(status $rc)"
  else
    grep -q INJECTED "$dir.trace" || verdict="missed(status $rc)"
    [ "$rc" = 0 ] || [ "$rc" = 1 ] || verdict="crashed(status $rc: $(tail -1 "$dir.out"))"
  fi
  local old=$work/old/$path new=$work/new/$path got=$dir all_old=yes name
  while read -r name; do
    checks=$((checks + 1))
    local is_old=no is_new=no
    if [ -e "$old/$name" ]; then [ -e "$got/$name" ] && cmp -s "$old/$name" "$got/$name" && is_old=yes
    else [ -e "$got/$name" ] || is_old=yes; fi
    if [ -e "$new/$name" ]; then [ -e "$got/$name" ] && cmp -s "$new/$name" "$got/$name" && is_new=yes
    else [ -e "$got/$name" ] || is_new=yes; fi
    [ "$is_old" = yes ] || all_old=no
    [ "$is_old" = yes ] || [ "$is_new" = yes ] || verdict="mixed($name)"
  done < <(sort -u <(list_files "$old") <(list_files "$new") <(list_files "$got"))
  if [ "$fault" != kill ] && [ "$all_old" = yes ] && [ "$rc" = 0 ] && [ "$verdict" = ok ]; then
    verdict=untold
  fi
  local left outside=0
  left=$(temp_files "$got")
  if [ -n "$left" ]; then
    if [ "$fault" != kill ] && [ "$call" != unlink ] && [ "$call" != unlinkat ] && [ "$verdict" = ok ]; then
      verdict="littered(${left##*/})"
    fi
    # What a start does: the temporary files of the working folder and of the autostart entry go.
    # One that a kill left beside an invitation stays: no start knows the folder it was saved to.
    "$driver" cleanup "$got/w" >/dev/null 2>&1
    left=$(temp_files "$got" | grep -v "^$got/export/" || true)
    [ -z "$left" ] || [ "$verdict" != ok ] || verdict="left(${left#"$work"/runs/})"
    outside=$(temp_files "$got/export" | wc -l)
  fi
  printf '%s %s:%s %s %s %s %s\n' "$path" "$call" "$nth" "$fault" "$checks" "$verdict" "$outside" >>"$work/results"
  [ "$verdict" != ok ] || rm -rf "$dir" "$dir.trace" "$dir.out"
}
export -f run_point make_fixture list_files temp_files
export work driver

: >"$work/jobs"
for path in "${paths[@]}"; do
  make_fixture "$path" "$work/old/$path"
  make_fixture "$path" "$work/new/$path"
  "$driver" "$path" "$work/new/$path/w" "$work/data" >"$work/new/$path.out" 2>&1 ||
    fail "$path: the run without faults failed: $(tail -3 "$work/new/$path.out")"
  changed=no
  diff -r "$work/old/$path" "$work/new/$path" >/dev/null 2>&1 || changed=yes
  [ "$changed" = yes ] || fail "$path: the run without faults changed no file: the checks can't tell"
  # The path's file operations, from a traced run: each system call's invocations are numbered
  # as strace numbers them for its when=, and those that name a file of the sweep are the points.
  make_fixture "$path" "$work/count/$path"
  strace -f -qq -y -o "$work/count/$path.trace" -e trace="$ops" \
    "$driver" "$path" "$work/count/$path/w" "$work/data" >/dev/null 2>&1 ||
    fail "$path: the traced run without faults failed"
  n=$(awk -v work="$work/" -v path="$path" -v faults="${faults[*]}" '
    { line = $0; sub(/^[0-9]+ +/, "", line) }
    match(line, /^[a-z0-9_]+\(/) {
      call = substr(line, 1, RLENGTH - 1); seen[call]++
      if (index(line, work)) { ++points; nf = split(faults, f, " "); for (i = 1; i <= nf; ++i) print path, call, seen[call], f[i] >> (work "jobs") }
    }
    END { print points + 0 }' "$work/count/$path.trace")
  [ "$n" -gt 0 ] || fail "$path: no file operation was traced"
  echo "$path: $n file operations"
done

start=$SECONDS
: >"$work/results"
# The shell's own word of each killed run goes to a log of its own.
xargs -P "$jobs" -n 4 bash -c 'run_point "$@"' _ <"$work/jobs" 2>"$work/shell.log"
if grep -v 'Killed' "$work/shell.log" >&2; then fail "the runs wrote errors of their own"; fi

runs=$(wc -l <"$work/results")
[ "$runs" = "$(wc -l <"$work/jobs")" ] || fail "$runs runs reported of $(wc -l <"$work/jobs")"
points=$((runs / ${#faults[@]}))
summary=$(awk -v paths="${#paths[@]}" -v points="$points" '
  { checks += $4; v = $5; sub(/\(.*/, "", v); if (v != "ok") bad[v]++; outside += $NF }
  END {
    printf "write sweep: %d paths, %d points, %d runs, %d file checks, %d mixed, %d untold, %d left, %d littered, %d missed, %d crashed; %d temporary files left by a kill beside an invitation",
      paths, points, NR, checks, bad["mixed"], bad["untold"], bad["left"], bad["littered"], bad["missed"], bad["crashed"], outside
  }' "$work/results")
faulty=$(awk '$5 != "ok"' "$work/results" | sort)
if [ -n "$faulty" ]; then
  echo "$faulty" | head -40 >&2
  echo "$summary ($((SECONDS - start)) s)"
  fail "$(echo "$faulty" | wc -l) runs found a fault"
fi
echo "$summary ($((SECONDS - start)) s)"
