# Shared by the shell tests of the real program: sourced after they set
# `program` and `closer`. Restarts the calling script under a virtual X server
# when it has none, and gives it a work folder removed on exit, `fail`, the
# window lookup and the close request.

if [ -z "${NEBB_PROGRAM_DISPLAY_READY:-}" ]; then
  # -noreset: a client connecting while the server resets would fail.
  exec env NEBB_PROGRAM_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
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

# Prints the message and whatever the program printed, then ends the test.
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.out "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

# find_window <label>: the id of the program's window, waited for up to 30 s.
find_window() {
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1) ||
    fail "$1: no window titled \"$title\" appeared"
  [ -n "$wid" ] || fail "$1: no window found"
  echo "$wid"
}

# close_and_expect_exit_0 <window> <label>: the window manager's close request
# (there is none under Xvfb), then the program must end with exit code 0.
close_and_expect_exit_0() {
  "$closer" "$1"
  local waited=0
  while kill -0 "$pid" 2>/dev/null; do
    waited=$((waited + 1))
    [ "$waited" -le 100 ] || fail "$2: still running 10 s after the close request"
    sleep 0.1
  done
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$2: exit code $status after the close request"
}
