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

source "$(dirname "$(realpath "$0")")/program_lib.sh"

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

wid=$(find_window program)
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

close_and_expect_exit_0 "$wid" program
[ ! -s "$work/program.out" ] || fail "the program printed on standard output"
[ ! -s "$work/program.err" ] || fail "the program printed on standard error"
echo "ok: still running after F1, closed cleanly"
