#!/usr/bin/env bash
# debian_package.sh SOURCE FOLDER
# Installs the Debian package package_lint.sh built and checked in the release
# tree FOLDER, starts
# /usr/bin/oxa-remote with a fresh HOME on the test's X server, checks the
# welcome screen on a screenshot, saves the settings through the settings
# window and finds them under
# HOME/.config/oxa-remote/ (nothing beside the program), then removes the
# package. Exit 77 (skipped) when not root.
set -euo pipefail
src=$1 dir=$2
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing a package needs root"
  exit 77
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$@"
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

work=$(mktemp -d /tmp/oxa-package-XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  dpkg -r oxa-remote-dbgsym oxa-remote >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/stderr.txt" ] && cat "$work/stderr.txt"; exit 1; }

deb=$(ls "$dir"/oxa-remote_*.deb) || fail "no package in $dir (package_lint.sh builds it)"
ddeb=$(ls "$dir"/oxa-remote-dbgsym_*.ddeb) || fail "no debug package in $dir"
echo "installing $(basename "$deb") $(basename "$ddeb")"

dpkg -i "$deb" "$ddeb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
desktop-file-validate /usr/share/applications/oxa-remote.desktop || fail "the installed desktop entry does not validate"
for tool in oxa-remote oxa-sim oxa-cli; do
  env -u DISPLAY "/usr/bin/$tool" --version >/dev/null || fail "/usr/bin/$tool --version"
done

for f in /usr/bin/oxa-remote /usr/bin/oxa-sim /usr/bin/oxa-cli /usr/lib/oxa-remote/bin/oxa-remote \
         /usr/lib/oxa-remote/Resources/func.xml /usr/lib/oxa-remote/Resources/Helvetica.ttf \
         /usr/lib/oxa-remote/Resources/guide/index.html \
         /usr/share/applications/oxa-remote.desktop /usr/share/icons/hicolor/scalable/apps/oxa-remote.svg \
         /usr/share/icons/hicolor/48x48/apps/oxa-remote.png /usr/share/icons/hicolor/256x256/apps/oxa-remote.png; do
  [ -e "$f" ] || fail "the package did not install $f"
done
grep -q '^Exec=oxa-remote$' /usr/share/applications/oxa-remote.desktop || fail "desktop entry"
grep -q '^Icon=oxa-remote$' /usr/share/applications/oxa-remote.desktop || fail "desktop entry icon"

# A new user: nothing but HOME, the display and the PATH.
home="$work/home"
mkdir -p "$home"
env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" ${XAUTHORITY:+XAUTHORITY="$XAUTHORITY"} \
  LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe oxa-remote 2>"$work/stderr.txt" &
pid=$!
win=
for _ in $(seq 1 200); do
  win=$(xdotool search --all --pid "$pid" --name '^oxa remote$' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || fail "oxa-remote ended at start"
  sleep 0.1
done
[ -n "$win" ] || fail "no oxa remote window"

# The welcome screen: compared with the reference picture of the tests.
ok=
for _ in $(seq 1 50); do
  import -window "$win" "png:$work/welcome.png" 2>/dev/null || true
  if /usr/bin/python3 "$src/tests/install/compare_png.py" "$work/welcome.png" \
       "$src/tests/golden/app/e2e_welcome.png" 12 >"$work/compare.txt" 2>&1; then ok=1; break; fi
  sleep 0.2
done
[ -n "$ok" ] || { cat "$work/compare.txt"; fail "the welcome screen does not show"; }
echo "welcome screen: $(cat "$work/compare.txt")"

# DEMO, then the settings button and "save": the settings file is written.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
click 160 300
sleep 2
click 20 20
sleep 1.5
click 257 329  # "save" (the middle of the button)
for _ in $(seq 1 50); do
  [ -s "$home/.config/oxa-remote/settings.xml" ] && break
  sleep 0.1
done
[ -s "$home/.config/oxa-remote/settings.xml" ] || {
  import -window "$win" "png:/tmp/oxa-package-last.png" 2>/dev/null || true
  fail "no settings under HOME/.config/oxa-remote/ (last screen: /tmp/oxa-package-last.png)"; }
[ "$(ls /usr/lib/oxa-remote/bin)" = "oxa-remote" ] || fail "files beside the program: $(ls /usr/lib/oxa-remote/bin)"
[ -d "$home/.local/state/oxa-remote" ] || fail "no state folder for the error log"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "oxa-remote ended with $status on SIGTERM"

dpkg -r oxa-remote-dbgsym oxa-remote >"$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; fail "dpkg -r"; }
[ ! -e /usr/bin/oxa-remote ] && [ ! -e /usr/lib/oxa-remote ] && [ ! -e /usr/share/doc/oxa-remote ] ||
  fail "the package left files behind"
echo "package installed, started, checked and removed"
