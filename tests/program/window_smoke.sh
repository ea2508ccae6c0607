#!/usr/bin/env bash
# Starts the real program under a virtual X server (no sound card: OpenAL
# plays to its null output) and checks that its 640x475 window titled
# "NEBB Tracker v1.704" appears, that the program prints nothing, and that a
# close request ends it with exit code 0. Then the same with the data folder
# missing: the window must still open. Without a display it must report
# "glfwInit failed" and exit with -1.
#
# Usage: window_smoke.sh <nebb-tracker> <nebb-close-window>
# Set NEBB_SMOKE_SCREENSHOT=<file.png> to keep a screenshot of the first run.
set -euo pipefail

program=$(realpath "$1")
closer=$(realpath "$2")

source "$(dirname "$(realpath "$0")")/program_lib.sh"

# run_and_close <program> <label>
run_and_close() {
  local exe=$1 label=$2
  ALSOFT_DRIVERS=null "$exe" >"$work/$label.out" 2>"$work/$label.err" </dev/null &
  pid=$!

  local wid
  wid=$(find_window "$label")

  local name geometry
  name=$(xdotool getwindowname "$wid")
  [ "$name" = "$title" ] || fail "$label: window title is \"$name\""
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: *//p')
  [ "$geometry" = "640x475" ] || fail "$label: window geometry is $geometry"

  # Let it run some frames and updates.
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$label: the program ended on its own"
  if [ "$label" = with-data ] && [ -n "${NEBB_SMOKE_SCREENSHOT:-}" ]; then
    import -window root "$NEBB_SMOKE_SCREENSHOT"
  fi

  close_and_expect_exit_0 "$wid" "$label"
  [ ! -s "$work/$label.out" ] || fail "$label: the program printed on standard output"
  [ ! -s "$work/$label.err" ] || fail "$label: the program printed on standard error"
  echo "ok: $label"
}

run_and_close "$program" with-data

# Without an X server GLFW cannot start: its error line, then "glfwInit failed", exit -1.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null "$program" >"$work/no-display.out" \
  2>"$work/no-display.err" </dev/null || status=$?
[ "$status" -eq 255 ] || fail "no-display: exit code $status"
grep -q '^GLFW Error: err=[0-9]*, msg=.' "$work/no-display.out" || fail "no-display: no GLFW error line"
[ "$(tail -n 1 "$work/no-display.out")" = "glfwInit failed" ] || fail "no-display: no \"glfwInit failed\""
echo "ok: no-display"

# The same program without a data folder beside it.
mkdir "$work/bare"
cp "$program" "$work/bare/"
run_and_close "$work/bare/$(basename "$program")" without-data
