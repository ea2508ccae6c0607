#!/usr/bin/env bash
# What presenting the window costs: starts a program under the current X
# display (a virtual one of its own when there is none), OpenAL on its null
# output, waits for its window, lets it settle, and over the next
# MEASURE_SECONDS seconds reads from /proc the CPU time of all its threads (as
# % of one core), then VmRSS, VmHWM and the thread count. Runs the cases
# interleaved, RUNS times each, and prints every run and the medians.
#
# Cases:
#   floor    a bare GLFW window with an OpenGL context that presents nothing
#   standby  the tracker idle in standby right after start-up
#   playing  the tracker playing: a short song is typed in editing mode
#            (Space, notes and volume digits), then F1 starts playback
#
# Usage: bench/presentation_cost.sh [build dir]   (default: build)
# Environment: RUNS (5), MEASURE_SECONDS (10), SETTLE (2), CASES ("floor standby playing").
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build"
fi

runs=${RUNS:-5}
seconds=${MEASURE_SECONDS:-10}
settle=${SETTLE:-2}
cases=${CASES:-floor standby playing}
tracker=$build/nebb-tracker
floor=$build/bench/nebb-bare-gl-window
for case in $cases; do
  case $case in
    floor) exe=$floor ;;
    standby | playing) exe=$tracker ;;
    *) echo "unknown case $case" >&2; exit 1 ;;
  esac
  [ -x "$exe" ] || { echo "missing $exe: build first (cmake --build $build)" >&2; exit 1; }
done
ticks=$(getconf CLK_TCK)

pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; true' EXIT

# CPU ticks (user + system) of the whole process: fields 14 and 15 of stat,
# counted after the command name, which may hold spaces.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

# Types a short song and starts it, through the X server's own key events
# (XTEST) into the focused window: Space for editing mode, a note on each of
# rows 1 to 8 of channel 1 (the cursor moves down after each), Right to the
# volume column, Up back to row 1, a volume digit on each of the eight rows,
# then F1 plays from the first position. One key per update at most.
start_playing() {
  local wid=$1
  xdotool windowfocus --sync "$wid"
  xdotool key --delay 60 space q w e r t z u i Right Up Up Up Up Up Up Up Up 8 8 8 8 8 8 8 8 F1
}

# measure <case> <exe> <window title>: prints "cpu% rss_kb hwm_kb threads".
measure() {
  local case=$1 exe=$2 title=$3
  ALSOFT_DRIVERS=null GSETTINGS_BACKEND=memory "$exe" >/dev/null 2>&1 </dev/null &
  pid=$!
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  [ "$case" = playing ] && start_playing "$wid"
  sleep "$settle"
  local t0 c0 t1 c1
  t0=$(date +%s.%N)
  c0=$(cpu_ticks "$pid")
  sleep "$seconds"
  c1=$(cpu_ticks "$pid")
  t1=$(date +%s.%N)
  local rss hwm threads
  rss=$(status_kb "$pid" VmRSS)
  hwm=$(status_kb "$pid" VmHWM)
  threads=$(status_kb "$pid" Threads)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  awk -v c="$((c1 - c0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" -v r="$rss" -v h="$hwm" \
    -v n="$threads" 'BEGIN { printf "%.1f %d %d %d\n", 100 * c / hz / (t1 - t0), r, h, n }'
}

results=$(mktemp)
for ((run = 1; run <= runs; run++)); do
  for case in $cases; do
    case $case in
      floor) line=$(measure floor "$floor" "bare GL window") ;;
      standby | playing) line=$(measure "$case" "$tracker" "NEBB Tracker v1\\.704") ;;
    esac
    echo "$case $line" >>"$results"
    echo "run $run $case: cpu ${line%% *} %" >&2
  done
done

echo "over $seconds s after ${settle} s of settling, $runs runs each, interleaved; medians:"
printf '%-8s %8s %10s %10s %8s\n' case "cpu %" "VmRSS MB" "VmHWM MB" threads
for case in $cases; do
  awk -v k="$case" '$1 == k' "$results" | awk '
    function median(col,   n, i, j, t, v) {
      n = 0
      for (i = 1; i <= NR; i++) v[++n] = row[i, col]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { for (c = 1; c <= NF; c++) row[NR, c] = $c }
    END { printf "%-8s %8.1f %10.1f %10.1f %8d\n", $1, median(2), median(3) / 1024, median(4) / 1024, median(5) }'
done
rm -f "$results"
