#!/bin/bash
# cage_demo.sh PROGRAM WORKDIR
# The demo under a headless cage (through Xwayland), as a user that is not
# root: within 5 s of the start the output shows the demo menu, laid out for
# the whole output, exactly as the same program draws it on a plain X server
# of the output's size (the reference, taken under Xvfb first).
set -u
program=$1
work=$2
here=$(dirname "$(readlink -f "$0")")
source "$here/cage_session.sh"
kiosk_need_tools
for t in xvfb-run import compare; do command -v "$t" >/dev/null || kiosk_skip "$t is not installed"; done
rm -rf "$work"
mkdir -p "$work/ref-config" "$work/cage-config"
chmod 777 "$work/cage-config"
trap 'cage_stop' EXIT
# cage's headless output is 1280 x 720; turned a quarter (-r), a portrait
# panel of 720 x 1280.
export CAGE_ARGS=-r
W=720 H=1280
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The reference: the same program on Xvfb, at the output's size, once its
# frame is drawn and stable.
xvfb-run -a -s "-screen 0 ${W}x${H}x24" bash -c '
  "$1" --demo --size '"${W}x${H}"' --config-dir "$2/ref-config" 2>"$2/ref.err" &
  p=$!
  prev=
  for _ in $(seq 200); do
    sleep 0.1
    id=$(xdotool search --name "oxa remote" 2>/dev/null | head -1)
    [ -n "$id" ] || continue
    import -window "$id" "$2/ref-now.png" 2>/dev/null || continue
    # Drawn (a window nobody drew into is black), and the same twice.
    [ "$(convert "$2/ref-now.png" -format "%[fx:int(1000*mean)]" info:)" -gt 20 ] || continue
    sum=$(md5sum <"$2/ref-now.png")
    if [ "$sum" = "$prev" ]; then cp "$2/ref-now.png" "$2/reference.png"; break; fi
    prev=$sum
  done
  kill $p; wait $p' sh "$program" "$work"
[ -s "$work/reference.png" ] || { echo "FAIL: no stable reference frame on Xvfb"; cat "$work/ref.err"; exit 1; }

# Pixels that differ by more than a little, of all W x H.
differing() {
  compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1
}

# As cage gives it (its maximised window), and asked for full screen.
for extra in "" "--fullscreen"; do
  what="oxa-remote --demo${extra:+ $extra}"
  cage_stop
  rm -rf "$work/cage-config"/*
  start=$(now_ms)
  cage_start "$work/cage" "$program" --demo $extra --config-dir "$work/cage-config" || exit 1
  shown=
  d=none
  while [ $(($(now_ms) - start)) -lt 5000 ]; do
    sleep 0.1  # a poll, bounded by the deadline
    cage_shot "$work/shot.png" || continue
    d=$(differing "$work/shot.png" "$work/reference.png")
    if [ -n "$d" ] && [ "$d" -lt $((W * H / 200)) ]; then
      shown=$(($(now_ms) - start))
      break
    fi
  done
  if [ -z "$shown" ]; then
    echo "FAIL: $what: after 5 s the output does not show the demo menu laid out for it"
    echo "  (last screenshot $work/shot.png, reference $work/reference.png, $d pixels differ)"
    exit 1
  fi
  # The drawn content spans the output's width (the menu fills it).
  bbox=$(convert "$work/shot.png" -fuzz 2% -trim -format '%w' info:)
  if [ "$bbox" -lt $((W * 9 / 10)) ]; then
    echo "FAIL: $what: the content spans $bbox of $W pixels"
    exit 1
  fi
  echo "ok: $what: the demo menu filled the output after $shown ms"
done
echo PASS
