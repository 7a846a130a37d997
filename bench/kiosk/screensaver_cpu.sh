#!/bin/bash
# screensaver_cpu.sh [PROGRAM]
# What the screensaver costs: the program's CPU time (user + system, from
# /proc) over OXA_BENCH_SECONDS (60 by default) with the demo menu idle, and
# again with the screensaver's clock showing (--screensaver-after 1), each on
# its own Xvfb at the 320 x 480 stage. Prints both: CPU milliseconds in all
# and per second. A release build measures what a panel costs:
#   cmake --preset release && cmake --build build -j8 --target oxa-remote
#   bash bench/kiosk/screensaver_cpu.sh build/bin/oxa-remote
set -u
program=${1:-build/bin/oxa-remote}
seconds=${OXA_BENCH_SECONDS:-60}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

# measure LABEL ARGS...: the CPU the program spends over the window, once it
# has settled (the menu shown, or the clock).
measure() {
  local label=$1
  shift
  local work
  work=$(mktemp -d /tmp/oxa-bench-saver-XXXXXX)
  xvfb-run -a -s "-screen 0 320x480x24" bash -c '
    "$1" --demo --size 320x480 --config-dir "$2/cfg" "${@:4}" 2>/dev/null &
    p=$!
    sleep 5  # start-up and the step settle (not measured)
    ticks() { awk "{print \$14 + \$15}" /proc/$p/stat; }
    a=$(ticks)
    sleep "$3"
    b=$(ticks)
    hz=$(getconf CLK_TCK)
    awk -v t=$((b - a)) -v hz=$hz -v s=$3 "BEGIN { printf \"%d ms (%.2f ms/s)\", t * 1000 / hz, t * 1000 / hz / s }"
    kill $p; wait $p 2>/dev/null' sh "$program" "$work" "$seconds" "$@" >"$work/out"
  printf "%-20s CPU %s over %ss\n" "$label" "$(tail -1 "$work/out")" "$seconds"
  rm -rf "$work"
}

measure "demo menu, idle" 
measure "screensaver clock" --screensaver-after 1
