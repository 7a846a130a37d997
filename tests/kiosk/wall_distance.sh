#!/bin/bash
# wall_distance.sh PROGRAM WORKDIR
# Kiosk mode starts at the wall viewing distance: on a 96-dpi screen (Xvfb,
# 1280 x 720) the demo menu in kiosk mode looks as it does in full screen at
# the wall's scale (1.5), not at the desk's; an explicit --scale still wins.
set -u
program=$1
work=$2
for t in xvfb-run xdotool import compare; do
  command -v "$t" >/dev/null || { echo "SKIP: $t is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"

exec xvfb-run -a -s "-screen 0 1280x720x24 -dpi 96" bash -s "$program" "$work" "$(dirname "$(readlink -f "$0")")" <<'INNER'
set -u
program=$1 work=$2 here=$3
fail() { echo "FAIL: $*"; exit 1; }
source "$here/polling.sh"
differ() { compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1; }
same() { [ "$(differ "$1" "$2")" -lt 2000 ] 2>/dev/null; }

# run NAME ARGS...: the screen once the demo menu stands still, as NAME.png.
run() {
  local name=$1
  shift
  local cfg=$work/$name-cfg
  mkdir -p "$cfg"
  printf '2580\n2580\n' | "$program" --set-kiosk-pin --config-dir "$cfg" 2>/dev/null || fail "no PIN set"
  "$program" --demo --config-dir "$cfg" "$@" 2>"$work/$name.err" &
  local pid=$!
  settled() {
    import -window root "$work/$name-a.png" 2>/dev/null && sleep 0.3 &&
      import -window root "$work/$name-b.png" 2>/dev/null && same "$work/$name-a.png" "$work/$name-b.png" &&
      [ "$(differ "$work/$name-b.png" xc:black 2>/dev/null || echo 0)" != 0 ]
  }
  until_true 20 settled || { kill "$pid"; fail "$name: the menu never stood still"; }
  # The menu is up (not the first "building" screen) once the stage has icons:
  # wait a little past the first still frame for the interface.
  sleep 1
  import -window root "$work/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null
}

run desk --fullscreen
run kiosk --kiosk
run wall --fullscreen --scale 1.5
run kiosk1 --kiosk --scale 1

echo "kiosk/desk $(differ "$work/kiosk.png" "$work/desk.png"), kiosk/wall $(differ "$work/kiosk.png" "$work/wall.png"), kiosk1/desk $(differ "$work/kiosk1.png" "$work/desk.png")"
same "$work/kiosk.png" "$work/wall.png" || fail "kiosk mode is not drawn at the wall's scale"
same "$work/kiosk.png" "$work/desk.png" && fail "kiosk mode is drawn at the desk's scale"
same "$work/kiosk1.png" "$work/desk.png" || fail "--scale 1 did not win over kiosk mode's wall distance"
echo "PASS"
INNER
