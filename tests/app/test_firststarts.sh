#!/usr/bin/env bash
# Twenty first starts at the same instant on one new folder: one copy runs, every other hands over
# to it and ends with 0 saying nothing else, and the folder ends whole (the city database and the
# unit tables as shipped, the first clocks seeded, no temporary file and no lock left).
# Usage: test_firststarts.sh <quorvel> <folder of the shipped data>
set -euo pipefail
quorvel=$(realpath "$1") data=$(realpath "$2")
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 TZ=Europe/London
work=$(mktemp -d /tmp/qv-firststarts-XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/err-*.txt; do echo "== $f"; cat "$f"; done >&2; exit 1; }

for round in 1 2 3; do
  folder="$work/round-$round/clocks"
  rm -f "$work"/err-*.txt
  pids=()
  for i in $(seq 1 20); do
    "$quorvel" --folder "$folder" --quit-after 6 >/dev/null 2>"$work/err-$i.txt" &
    pids+=("$!")
  done
  ran=0
  for i in $(seq 1 20); do
    rc=0; wait "${pids[$((i - 1))]}" || rc=$?
    [ "$rc" = 0 ] || fail "round $round: start $i ended with $rc"
    # The program's own words only: Qt's notes of the offscreen platform are none of them.
    said=$(grep "^quorvel: " "$work/err-$i.txt" || true)
    if [ -z "$said" ]; then
      ran=$((ran + 1))
    else
      printf '%s\n' "$said" | grep -qv "already running in .*brought to the front" &&
        fail "round $round: start $i said: $said"
    fi
  done
  [ "$ran" -ge 1 ] || fail "round $round: no copy ran"
  for f in cityinfo.dat measures.dat; do
    cmp -s "$data/$f" "$folder/$f" || fail "round $round: $f is not whole"
  done
  [ -s "$folder/actvclks.dat" ] || fail "round $round: the first clocks were not seeded"
  leftover=$(find "$folder" -name '.quorvel-tmp-*' -o -name quorvel.lock)
  [ -z "$leftover" ] || fail "round $round: left behind: $leftover"
done
echo ok
