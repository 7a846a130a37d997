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
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The reference: the same program on Xvfb, at the output's size ($1 x $2),
# once its frame is drawn and stable, in $work/reference-$1x$2.png.
make_reference() {
  xvfb-run -a -s "-screen 0 ${1}x${2}x24" bash -c '
  "$1" --demo --size "$3" --config-dir "$2/ref-config" 2>"$2/ref.err" &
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
    if [ "$sum" = "$prev" ]; then cp "$2/ref-now.png" "$4"; break; fi
    prev=$sum
  done
  kill $p; wait $p' sh "$program" "$work" "${1}x${2}" "$work/reference-${1}x${2}.png"
  [ -s "$work/reference-${1}x${2}.png" ] || { echo "FAIL: no stable ${1}x${2} reference frame on Xvfb"; cat "$work/ref.err"; exit 1; }
}

# What the program's window in cage's Xwayland holds: what the program
# handed to the window system, whatever the compositor makes of it.
window_shot() {
  local id
  id=$(cage_x xdotool search --name "oxa remote" 2>/dev/null | head -1)
  [ -n "$id" ] || return 1
  cage_x import -window "$id" png:- >"$1" 2>/dev/null && [ -s "$1" ]
}

# Pixels that differ by more than a little, of all W x H.
differing() {
  compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1 >/dev/null | cut -d' ' -f1
}

# Two outputs: cage's headless output of 1280 x 720, and turned a quarter
# (-r), a portrait panel of 720 x 1280. The turned output composites every
# frame, so the screenshot (grim) shows what reaches the output. Unturned,
# cage scans the window's own buffer out and a screenshot renders from an
# older copy of the window; there the window's content is read from
# Xwayland instead. In each, as cage gives it (its maximised window) and
# asked for full screen.
for output in "-r 720 1280 cage_shot" "none 1280 720 window_shot"; do
  read -r CAGE_ARGS W H shot <<<"$output"
  [ "$CAGE_ARGS" = none ] && CAGE_ARGS=
  export CAGE_ARGS
  make_reference "$W" "$H"
  reference="$work/reference-${W}x${H}.png"
  for extra in "" "--fullscreen"; do
    what="oxa-remote --demo${extra:+ $extra} on ${W}x${H}"
    cage_stop
    rm -rf "$work/cage-config"/*
    start=$(now_ms)
    cage_start "$work/cage" "$program" --demo $extra --config-dir "$work/cage-config" || exit 1
    shown=
    d=none
    while [ $(($(now_ms) - start)) -lt 5000 ]; do
      sleep 0.1  # a poll, bounded by the deadline
      $shot "$work/shot.png" || continue
      d=$(differing "$work/shot.png" "$reference")
      if [ -n "$d" ] && [ "$d" -lt $((W * H / 200)) ]; then
        shown=$(($(now_ms) - start))
        break
      fi
    done
    if [ -z "$shown" ]; then
      echo "FAIL: $what: after 5 s the output does not show the demo menu laid out for it"
      echo "  (last screenshot $work/shot.png, reference $reference, $d pixels differ)"
      exit 1
    fi
    # The drawn content spans the output's width (the menu fills it).
    bbox=$(convert "$work/shot.png" -fuzz 2% -trim -format '%w' info:)
    if [ "$bbox" -lt $((W * 9 / 10)) ]; then
      echo "FAIL: $what: the content spans $bbox of $W pixels"
      exit 1
    fi
    echo "ok: $what: the demo menu filled it after $shown ms"
  done
done
echo PASS
