#!/usr/bin/env bash
# Runs the program on fixture folders: one copy per working folder (a second start on the same
# folder brings the first to the front and ends, another folder runs normally), SIGTERM, SIGHUP
# and SIGINT save the clocks without asking, the lock of a copy that was killed is taken over, and
# so is a lock file that is empty, unreadable or names another machine; a rules state file that
# is a named pipe or an endless device neither hangs nor fills the memory; temporary files of an
# interrupted run are removed; a start beside a copy that does not answer ends when timed; a
# folder every user can write to is refused.
# Usage: test_startup.sh <quorvel> <quorvel-seed> <folder of the shipped data>
set -euo pipefail
quorvel=$1 seed=$2 data=$3
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
work=$(mktemp -d /tmp/qv-startup-XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*/err.txt; do echo "== $f"; cat "$f"; done >&2; exit 1; }

# A working folder with the shipped cities, four seeded clocks and a broken trailing record, so
# that a save shows in the file's size.
prepare() {
  mkdir -p "$1"
  cp "$data/cityinfo.dat" "$1/"
  TZ=Europe/London "$seed" "$1" >/dev/null
  head -c 100 /dev/zero >>"$1/actvclks.dat"
}

started=0
start() {
  (cd "$1" && exec "$quorvel" >"$1/out.txt" 2>"$1/err.txt") &
  started=$!
  pids+=("$started")
}

# Waits until the copy (folder, process id) answers a second start; checks what that start says.
wait_ready() {
  local i rc
  # The copy's own lock first, so that the probing start can only be a second copy.
  for i in $(seq 1 300); do
    [ "$(head -n1 "$1/quorvel.lock" 2>/dev/null)" = "$2" ] && break
    sleep 0.1
  done
  for i in $(seq 1 150); do
    rc=0
    (cd "$1" && timeout 30 "$quorvel" >"$1/second-out.txt" 2>"$1/second-err.txt") || rc=$?
    if grep -q "already running in .*brought to the front" "$1/second-err.txt"; then
      [ "$rc" = 0 ] || fail "the second start ended with $rc"
      return 0
    fi
    grep -q "already running" "$1/second-err.txt" || fail "a second copy ran on $1: $(cat "$1/second-err.txt")"
    sleep 0.2
  done
  fail "the copy on $1 never answered"
}

size() { stat -c %s "$1"; }

a="$work/a" b="$work/b"
prepare "$a"
prepare "$b"
stored=$(size "$a/actvclks.dat")
[ $((stored % 144)) = 100 ] || fail "fixture: $stored bytes"

start "$a"; pa=$started
wait_ready "$a" "$pa"
kill -0 "$pa" || fail "the first copy ended after the second start"

# Another folder runs a copy of its own.
start "$b"; pb=$started
wait_ready "$b" "$pb"
kill -0 "$pa" && kill -0 "$pb" || fail "two folders can't run side by side"

# SIGTERM (the desktop's log-out): the clocks are saved, without a question, and the program ends.
kill -TERM "$pa"
rc=0; wait "$pa" || rc=$?
[ "$rc" = 0 ] || fail "SIGTERM ended the program with $rc"
[ "$(size "$a/actvclks.dat")" = $((stored - 100)) ] || fail "SIGTERM did not save the clocks: $(size "$a/actvclks.dat") bytes"
[ ! -e "$a/quorvel.lock" ] || fail "the lock outlived the program"

# A copy killed outright leaves its lock behind; the next start takes it over.
kill -KILL "$pb"
wait "$pb" || true
[ -e "$b/quorvel.lock" ] || fail "no lock file in the working folder"
start "$b"; pb=$started
wait_ready "$b" "$pb"
kill -TERM "$pb"
rc=0; wait "$pb" || rc=$?
[ "$rc" = 0 ] || fail "the second run ended with $rc"
# The other ends of a session: a closed terminal (SIGHUP) and Ctrl+C (SIGINT) save as SIGTERM does.
for sig in HUP INT; do
  c="$work/sig-$sig"
  prepare "$c"
  start "$c"; pc=$started
  wait_ready "$c" "$pc"
  kill -"$sig" "$pc"
  rc=0; wait "$pc" || rc=$?
  [ "$rc" = 0 ] || fail "SIG$sig ended the program with $rc"
  [ "$(size "$c/actvclks.dat")" = $((stored - 100)) ] || fail "SIG$sig did not save the clocks"
done

# Whatever a lock file holds, only a running copy keeps the folder: an empty file (a power cut
# right after it was made), bytes that are no text, another machine's copy.
n=0
for content in '' $'\x01\xff\xfe garbage' $'4242\nquorvel\nsome-other-machine\n'; do
  n=$((n + 1))
  c="$work/lock-$n"
  prepare "$c"
  printf '%s' "$content" >"$c/quorvel.lock"
  start "$c"; pc=$started
  wait_ready "$c" "$pc"
  kill -TERM "$pc"
  rc=0; wait "$pc" || rc=$?
  [ "$rc" = 0 ] || fail "the run after lock #$n ended with $rc"
done

# The rules state file as a named pipe and as the endless /dev/zero: the run starts and ends on
# time. A temporary file of an interrupted save is gone after the start; the user's own copies of
# the data files stay, whatever their names.
for kind in fifo zero; do
  c="$work/rules-$kind"
  prepare "$c"
  if [ "$kind" = fifo ]; then mkfifo "$c/dstrules.txt"; else ln -s /dev/zero "$c/dstrules.txt"; fi
  head -c 500 /dev/zero >"$c/.quorvel-tmp-cityinfo.dat-Ab3dE9"
  for own in cityinfo.dat.backup alarms.dat.before measures.dat.backup actvclks.dat.2026v1 dstrules.txt.saved1; do
    echo "the user's" >"$c/$own"
  done
  rc=0
  (cd "$c" && timeout 60 "$quorvel" --quit-after 2 >"$c/out.txt" 2>"$c/err.txt") || rc=$?
  [ "$rc" = 0 ] || fail "a start with dstrules.txt as $kind ended with $rc"
  [ ! -e "$c/.quorvel-tmp-cityinfo.dat-Ab3dE9" ] || fail "the temporary file of an earlier run is still there"
  for own in cityinfo.dat.backup alarms.dat.before measures.dat.backup actvclks.dat.2026v1 dstrules.txt.saved1; do
    [ "$(cat "$c/$own")" = "the user's" ] || fail "the start removed or changed the user's $own"
  done
done

# A copy that holds the folder's lock but never answers: the second start says so in a box,
# which --quit-after closes, so a timed run ends.
c="$work/silent"
prepare "$c"
(exec 9>"$c/quorvel.lock" && flock 9 && exec sleep 120) &
pids+=("$!")
for i in $(seq 1 50); do flock -n "$c/quorvel.lock" true || break; sleep 0.1; done
rc=0
(cd "$c" && timeout 60 "$quorvel" --quit-after 1 >"$c/out.txt" 2>"$c/err.txt") || rc=$?
[ "$rc" = 1 ] || fail "a start beside a copy that did not answer ended with $rc"
grep -q "already running in .*did not answer" "$c/err.txt" || fail "the second start did not say the copy did not answer"

# A folder every user can write to, in the current folder and with --folder: the start refuses it
# with a box (closed by --quit-after) and the reason, and writes nothing there.
c="$work/shared"
mkdir -p "$c"
for how in current folder; do
  chmod 1777 "$c"
  rc=0
  if [ "$how" = current ]; then
    (cd "$c" && timeout 60 "$quorvel" --quit-after 1 >"$work/shared-out.txt" 2>"$work/shared-err.txt") || rc=$?
  else
    timeout 60 "$quorvel" --folder "$c" --quit-after 1 >"$work/shared-out.txt" 2>"$work/shared-err.txt" || rc=$?
  fi
  [ "$rc" = 1 ] || fail "a start in a folder everyone can write to ($how) ended with $rc"
  grep -q "can't use the folder .*every user can write" "$work/shared-err.txt" ||
    fail "a start in a folder everyone can write to ($how) did not say why: $(cat "$work/shared-err.txt")"
  [ -z "$(ls -A "$c")" ] || fail "a start in a folder everyone can write to ($how) wrote $(ls -A "$c")"
done
chmod 700 "$c"

echo "startup: all checks passed"
