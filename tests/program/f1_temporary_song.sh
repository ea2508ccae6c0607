#!/usr/bin/env bash
# F1 in a freshly started program, under a virtual X server: the song is
# saved as data/songs/tmp.dat without asking, with the bytes of a new song
# whose instrument 1 the spinners have already brought into range (WAV 1 and
# ENV 1), and the program goes on playing until it is asked to close.
#
# Usage: f1_temporary_song.sh <nebb-tracker> <nebb-close-window>
set -euo pipefail

program=$(realpath "$1")
closer=$(realpath "$2")

if [ -z "${NEBB_F1_DISPLAY_READY:-}" ]; then
  exec env NEBB_F1_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    "$0" "$program" "$closer"
fi

title="NEBB Tracker v1.704"
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.out "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

# A copy of the program with its own data folder, so the build's stays as it is.
cp "$program" "$work/nebb-tracker"
cp -r "$(dirname "$program")/data" "$work/data"
rm -f "$work/data/songs/tmp.dat"
tmp="$work/data/songs/tmp.dat"

# The new song: "KOV1", length 1, speed 4, P 1, one pattern of each column,
# 256 position entries 0, 249 table entries (instrument 1 at 8: WAV 1, at 12:
# ENV 1) and 31 empty descriptions of 21 spaces.
expected="$work/expected.dat"
{
  printf 'KOV1\001\004\001'
  for _ in 1 2 3 4; do printf '%.0s.' $(seq 32); done
  for _ in $(seq 12); do printf '%.0s0' $(seq 32); done
  head -c 256 /dev/zero
  head -c 8 /dev/zero; printf '\001'; head -c 3 /dev/zero; printf '\001'; head -c 236 /dev/zero
  printf '%.0s ' $(seq 651)
} >"$expected"
[ "$(stat -c %s "$expected")" -eq 1675 ] || fail "the expected file has $(stat -c %s "$expected") bytes"

ALSOFT_DRIVERS=null "$work/nebb-tracker" >"$work/program.out" 2>"$work/program.err" </dev/null &
pid=$!

wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1) ||
  fail "no window titled \"$title\" appeared"
# The first updates run the spinners' clamps; a few frames are enough.
sleep 0.5
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers F1

waited=0
until [ -f "$tmp" ]; do
  waited=$((waited + 1))
  [ "$waited" -le 100 ] || fail "no tmp.dat 10 s after F1"
  kill -0 "$pid" 2>/dev/null || fail "the program ended after F1"
  sleep 0.1
done
# The file is written beside and renamed into place: once there, it is whole.
cmp "$expected" "$tmp" || fail "tmp.dat is not the new song: $(od -An -tx1 -N16 "$tmp")"
echo "ok: tmp.dat holds the new song"

# Playing on: the program keeps running through a second of playback.
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended while playing"

"$closer" "$wid"
waited=0
while kill -0 "$pid" 2>/dev/null; do
  waited=$((waited + 1))
  [ "$waited" -le 100 ] || fail "still running 10 s after the close request"
  sleep 0.1
done
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit code $status after the close request"
[ ! -s "$work/program.out" ] || fail "the program printed on standard output"
[ ! -s "$work/program.err" ] || fail "the program printed on standard error"
echo "ok: still running after F1, closed cleanly"
