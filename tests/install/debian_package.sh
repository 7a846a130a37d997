#!/usr/bin/env bash
# debian_package.sh SOURCE FOLDER
# In the release tree FOLDER (configured by program_alone.sh): builds the
# Debian package, checks that it holds the manual pages and a metainfo file
# that validates (when appstreamcli is there), installs it, starts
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
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=true
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

work=$(mktemp -d /tmp/oxa-package-XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  dpkg -r oxa-remote >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/stderr.txt" ] && cat "$work/stderr.txt"; exit 1; }

start=$(date +%s)
cmake --build "$dir" -j"$(nproc)" >"$dir/build-all.log" 2>&1 || { tail -40 "$dir/build-all.log"; exit 1; }
(cd "$dir" && rm -f oxa-remote_*.deb && cpack -G DEB >"$dir/cpack.log" 2>&1) || { tail -40 "$dir/cpack.log"; exit 1; }
deb=$(ls "$dir"/oxa-remote_*.deb)
echo "package built in $(( $(date +%s) - start )) s: $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libglfw3 libfreetype6 libsecret-1-0 libgl1-mesa-dri xdg-utils libc-ares2 libavcodec libavformat libswscale libopenal; do
  case "$depends" in *"$lib"*) ;; *) fail "the dependencies miss $lib: $depends" ;; esac
done

# The manual pages and the AppStream description travel in the package.
contents=$(dpkg-deb -c "$deb")
for f in ./usr/share/man/man1/oxa-remote.1 ./usr/share/man/man1/oxa-sim.1 ./usr/share/man/man1/oxa-cli.1 \
         ./usr/share/metainfo/org.example.OxaRemote.metainfo.xml; do
  grep -qF " $f" <<<"$contents" || fail "the package does not hold $f"
done
# Checked as packed (an image that leaves documentation out of installs
# would hide them after dpkg -i).
dpkg-deb -x "$deb" "$work/unpacked"
for page in oxa-remote oxa-sim oxa-cli; do
  man -l "$work/unpacked/usr/share/man/man1/$page.1" 2>/dev/null | grep -q "^NAME" || fail "man cannot read $page.1"
done
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/org.example.OxaRemote.metainfo.xml" \
    >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "the packaged metainfo does not validate"; }
  echo "metainfo validates"
else
  echo "appstreamcli not installed: the metainfo is not validated"
fi

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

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
click 257 314  # "save"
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

dpkg -r oxa-remote >"$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; fail "dpkg -r"; }
[ ! -e /usr/bin/oxa-remote ] && [ ! -e /usr/lib/oxa-remote ] || fail "the package left files behind"
echo "package installed, started, checked and removed"
