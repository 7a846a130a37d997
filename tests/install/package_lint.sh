#!/usr/bin/env bash
# package_lint.sh SOURCE FOLDER
# In the release tree FOLDER (configured by program_alone.sh): builds the
# Debian package and its debug package as the README does, and checks them as
# a Debian packager would: lintian reports no error and no warning (its
# pedantic notes are printed for the log), the desktop entry and the AppStream
# description pass their validators, the dependencies name each package once
# and only recommend what a camera loads, the programs are stripped with their
# symbols in the debug package, and the fonts are links into fonts-liberation2.
# Needs no root; debian_package.sh installs the package this leaves behind.
set -euo pipefail
src=$1 dir=$2
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=true
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS

work=$(mktemp -d /tmp/oxa-lint-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
for tool in lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh installs it)"; exit 1; }
done

start=$(date +%s)
cmake --build "$dir" -j"$(nproc)" >"$dir/build-all.log" 2>&1 || { tail -40 "$dir/build-all.log"; exit 1; }
(cd "$dir" && rm -f oxa-remote_*.deb oxa-remote-dbgsym_*.ddeb && cpack -G DEB >"$dir/cpack.log" 2>&1) || { tail -40 "$dir/cpack.log"; exit 1; }
deb=$(ls "$dir"/oxa-remote_*.deb)
ddeb=$(ls "$dir"/oxa-remote-dbgsym_*.ddeb) || { echo "FAIL: no debug package"; exit 1; }
echo "packages built in $(( $(date +%s) - start )) s: $(basename "$deb") $(basename "$ddeb")"

# lintian: errors and warnings fail, the rest is shown.
if ! lintian --fail-on error,warning -I -E --pedantic "$deb" "$ddeb" >"$work/lintian.txt" 2>&1; then
  fail "lintian reports errors or warnings"
fi
grep -v '^running with root privileges' "$work/lintian.txt" || true

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/oxa-remote.desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$work/root/usr/share/metainfo/org.example.OxaRemote.metainfo.xml" ||
  fail "appstreamcli validate"

# Each package once, across Depends and Recommends; what a camera loads is
# recommended, not required.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
names=$(sed -e 's/([^)]*)//g' -e 's/[|,]/\n/g' <<<"$depends, $recommends" | tr -d ' ' | sed '/^$/d')
twice=$(sort <<<"$names" | uniq -d)
[ -z "$twice" ] || fail "named more than once: $twice"
for lib in libglfw3 libfreetype6 libsecret-1-0 libharfbuzz0b libgl1-mesa-dri xdg-utils libc-ares2 fonts-liberation2; do
  grep -qx "$lib" <<<"$names" || fail "the dependencies miss $lib"
done
for lib in libavcodec libavformat libswscale libopenal; do
  case "$recommends" in *"$lib"*) ;; *) fail "$lib is not recommended: $recommends" ;; esac
  case "$depends" in *"$lib"*) fail "$lib is required, though only a camera loads it" ;; esac
done
# The fallback fonts of the scripts the skin font lacks are recommended, and
# the kiosk unit's compositor suggested.
for font in fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji; do
  grep -qx "$font" <<<"$(sed -e 's/[|,]/\n/g' <<<"$recommends" | tr -d ' ')" || fail "$font is not recommended: $recommends"
done
[ "$(dpkg-deb -f "$deb" Suggests)" = cage ] || fail "cage is not suggested: $(dpkg-deb -f "$deb" Suggests)"

# Stripped programs whose symbols the debug package holds by build id.
dpkg-deb -x "$ddeb" "$work/debug"
for f in usr/bin/oxa-sim usr/bin/oxa-cli usr/lib/oxa-remote/bin/oxa-remote; do
  info=$(file -b "$work/root/$f")
  case "$info" in *", stripped"*) ;; *) fail "$f is not stripped: $info" ;; esac
  id=$(readelf -n "$work/root/$f" | sed -n 's/.*Build ID: //p')
  [ -s "$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "no symbols for $f (build id $id)"
done

# The fonts are links to fonts-liberation2's files, resolved as installed.
for font in Helvetica.ttf HelveticaBold.ttf; do
  link="$work/root/usr/lib/oxa-remote/Resources/$font"
  [ -L "$link" ] || { fail "$font is not a link"; continue; }
  target=$(realpath -m "/usr/lib/oxa-remote/Resources/$(readlink "$link")")
  case "$target" in /usr/share/fonts/truetype/liberation2/*) ;; *) fail "$font links to $target" ;; esac
  [ -s "$target" ] || fail "$font links to $target, which fonts-liberation2 does not hold"
done

# The documentation Debian asks for, in the folder named after the package.
for f in usr/share/doc/oxa-remote/copyright usr/share/doc/oxa-remote/changelog.gz \
         usr/share/man/man1/oxa-remote.1.gz usr/share/man/man1/oxa-sim.1.gz usr/share/man/man1/oxa-cli.1.gz; do
  [ -s "$work/root/$f" ] || fail "the package does not hold $f"
done
for page in oxa-remote oxa-sim oxa-cli; do
  man -l "$work/root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME" || fail "man cannot read $page.1.gz"
done
version=$(dpkg-deb -f "$deb" Version)
zcat "$work/root/usr/share/doc/oxa-remote/changelog.gz" | head -1 | grep -qF "oxa-remote ($version)" ||
  fail "the changelog's last entry is not version $version"
exit $status
