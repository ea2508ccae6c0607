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
# Before and after: given a second build dir (a build of the previous
# version), every run measures standby and playing on both builds, one after
# the other (which goes first alternates), and the medians are printed side
# by side with their ratio. The
# floor is measured once per run, from the first build dir.
#
# Usage: bench/presentation_cost.sh [build dir] [baseline build dir]   (default: build)
# Environment: RUNS (5), MEASURE_SECONDS (10), SETTLE (2), CASES ("floor standby playing").
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
baseline=""
[ -n "${2:-}" ] && baseline=$(realpath "$2")

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build" ${baseline:+"$baseline"}
fi

runs=${RUNS:-5}
seconds=${MEASURE_SECONDS:-10}
settle=${SETTLE:-2}
cases=${CASES:-floor standby playing}
floor=$build/bench/nebb-bare-gl-window
# The builds whose tracker is measured: "current", and "baseline" when given.
builds="current"
[ -n "$baseline" ] && builds="baseline current"
tracker_of() { if [ "$1" = baseline ]; then echo "$baseline/nebb-tracker"; else echo "$build/nebb-tracker"; fi; }
for case in $cases; do
  case $case in
    floor) exes=$floor ;;
    standby | playing) exes=$(for b in $builds; do tracker_of "$b"; done) ;;
    *) echo "unknown case $case" >&2; exit 1 ;;
  esac
  for exe in $exes; do
    [ -x "$exe" ] || { echo "missing $exe: build first" >&2; exit 1; }
  done
done
ticks=$(getconf CLK_TCK)

pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; true' EXIT

# CPU time of the whole process in nanoseconds: the time on a CPU of each of
# its threads from schedstat (the stat file counts in ticks of 10 ms, too
# coarse for a process that uses 1 % of a core), else user + system ticks
# from stat (fields 14 and 15, counted after the command name, which may
# hold spaces).
cpu_ns() {
  if [ -r "/proc/$1/task/$1/schedstat" ]; then
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
  else
    sed 's/^.*) //' "/proc/$1/stat" | awk -v hz="$ticks" '{ printf "%.0f\n", ($12 + $13) * 1e9 / hz }'
  fi
}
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
  c0=$(cpu_ns "$pid")
  sleep "$seconds"
  c1=$(cpu_ns "$pid")
  t1=$(date +%s.%N)
  local rss hwm threads
  rss=$(status_kb "$pid" VmRSS)
  hwm=$(status_kb "$pid" VmHWM)
  threads=$(status_kb "$pid" Threads)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  awk -v c="$((c1 - c0))" -v t0="$t0" -v t1="$t1" -v r="$rss" -v h="$hwm" \
    -v n="$threads" 'BEGIN { printf "%.2f %d %d %d\n", 100 * c / 1e9 / (t1 - t0), r, h, n }'
}

results=$(mktemp)
for ((run = 1; run <= runs; run++)); do
  for case in $cases; do
    if [ "$case" = floor ]; then
      line=$(measure floor "$floor" "bare GL window")
      echo "floor - $line" >>"$results"
      echo "run $run floor: cpu ${line%% *} %" >&2
      continue
    fi
    # Every other run the other build goes first, so that neither always
    # meets the machine's state after the other.
    order=$builds
    [ -n "$baseline" ] && ((run % 2 == 0)) && order="current baseline"
    for b in $order; do
      line=$(measure "$case" "$(tracker_of "$b")" "NEBB Tracker v1\\.704")
      echo "$case $b $line" >>"$results"
      echo "run $run $case ($b): cpu ${line%% *} %" >&2
    done
  done
done

# median <case> <build> <column>: the median of a column (3: cpu, 4: VmRSS,
# 5: VmHWM, 6: threads) over the runs of a case.
median() {
  awk -v k="$1" -v b="$2" -v col="$3" '$1 == k && $2 == b { print $col }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "over $seconds s after ${settle} s of settling, $runs runs each, interleaved; medians:"
if [ -z "$baseline" ]; then
  printf '%-8s %8s %10s %10s %8s\n' case "cpu %" "VmRSS MB" "VmHWM MB" threads
  for case in $cases; do
    b=current
    [ "$case" = floor ] && b=-
    awk -v k="$case" -v c="$(median "$case" $b 3)" -v r="$(median "$case" $b 4)" \
      -v h="$(median "$case" $b 5)" -v n="$(median "$case" $b 6)" \
      'BEGIN { printf "%-8s %8.2f %10.1f %10.1f %8d\n", k, c, r / 1024, h / 1024, n }'
  done
else
  echo "baseline: $baseline"
  echo "current:  $build"
  printf '%-8s %14s %13s %7s %15s %14s\n' case "baseline cpu %" "current cpu %" ratio \
    "baseline RSS MB" "current RSS MB"
  for case in $cases; do
    if [ "$case" = floor ]; then
      awk -v c="$(median floor - 3)" -v r="$(median floor - 4)" \
        'BEGIN { printf "%-8s %14s %13.2f %7s %15s %14.1f\n", "floor", "", c, "", "", r / 1024 }'
      continue
    fi
    awk -v k="$case" -v bc="$(median "$case" baseline 3)" -v cc="$(median "$case" current 3)" \
      -v br="$(median "$case" baseline 4)" -v cr="$(median "$case" current 4)" \
      'BEGIN { printf "%-8s %14.2f %13.2f %7.2f %15.1f %14.1f\n", k, bc, cc, (bc > 0 ? cc / bc : 0), br / 1024, cr / 1024 }'
  done
fi
rm -f "$results"
