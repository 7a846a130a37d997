#!/bin/bash
# idle_steps.sh PROGRAM WORKDIR
# The idle steps of the real program with short times and a backlight folder
# of the test's own, on an X server (Xvfb): dim lowers the backlight, the
# screensaver shows a clock on black, screen off writes 0 and shows black; a
# press then wakes the panel, and a press on a control while dimmed only wakes
# it (the control does nothing).
set -u
program=$1
work=$2
for t in xvfb-run xdotool import compare convert; do
  command -v "$t" >/dev/null || { echo "SKIP: $t is not installed"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/cfg" "$work/backlight/panel0"
bl=$work/backlight/panel0
echo 100 >"$bl/max_brightness"
echo 80 >"$bl/brightness"
echo 80 >"$bl/actual_brightness"

exec xvfb-run -a -s "-screen 0 320x480x24" bash -s "$program" "$work" "$(dirname "$(readlink -f "$0")")" <<'INNER'
set -u
program=$1 work=$2 here=$3
bl=$work/backlight/panel0
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit 1; }
source "$here/polling.sh"
shot() { import -window "$win" "$1" 2>/dev/null; }
brightness() { cat "$bl/brightness"; }
# The fraction (in thousandths) of the frame that is not black.
lit() { convert "$1" -fuzz 3% -fill black -opaque black -fill white +opaque black -colorspace gray -format '%[fx:int(1000*mean)]' info:; }
same() { [ "$(compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1)" -lt 200 ] 2>/dev/null; }

"$program" --demo --size 320x480 --config-dir "$work/cfg" --backlight "$work/backlight" \
  --dim-after 3 --screensaver-after 5 --screen-off-after 7 2>"$work/stderr.txt" &
pid=$!
win=
until_true 10 eval 'win=$(xdotool search --name "oxa remote" 2>/dev/null | head -1); [ -n "$win" ]' || fail "no window"
# The menu, as it shows awake (stable over two frames).
menu_up() { shot "$work/a.png" && [ "$(lit "$work/a.png")" -gt 500 ] && sleep 0.2 && shot "$work/b.png" && same "$work/a.png" "$work/b.png"; }
until_true 10 menu_up || fail "the demo menu did not show"
cp "$work/b.png" "$work/menu.png"
[ "$(brightness)" = 80 ] || fail "the backlight changed before any step: $(brightness)"

until_true 10 eval '[ "$(brightness)" -lt 80 ] && [ "$(brightness)" -gt 0 ]' || fail "dim did not lower the backlight: $(brightness)"
dimmed=$(brightness)
clock() { shot "$work/clock.png" && l=$(lit "$work/clock.png") && [ "$l" -gt 0 ] && [ "$l" -lt 150 ]; }
until_true 10 clock || fail "the screensaver's clock did not show (lit: $(lit "$work/clock.png"))"
until_true 10 eval '[ "$(brightness)" = 0 ]' || fail "screen off did not write 0: $(brightness)"
black() { shot "$work/off.png" && [ "$(lit "$work/off.png")" = 0 ]; }
until_true 5 black || fail "the screen is not black when off"

# A press wakes it: the backlight as it was, the menu as it was.
xdotool mousemove --window "$win" 5 470 click 1
until_true 5 eval '[ "$(brightness)" = 80 ]' || fail "a press did not wake the backlight: $(brightness)"
until_true 5 eval 'shot "$work/woken.png" && same "$work/woken.png" "$work/menu.png"' || fail "the menu did not come back"

# Dimmed again, a press on the first menu icon only wakes the panel.
until_true 10 eval '[ "$(brightness)" = "$dimmed" ]' || fail "did not dim again: $(brightness)"
xdotool mousemove --window "$win" 160 50 click 1
until_true 5 eval '[ "$(brightness)" = 80 ]' || fail "the press did not wake the panel: $(brightness)"
# Given time to open what it would have opened, the menu is still there.
sleep 1
shot "$work/after.png"
same "$work/after.png" "$work/menu.png" || fail "the press that woke the panel reached the menu"

kill "$pid"
wait "$pid"
echo "PASS"
INNER
