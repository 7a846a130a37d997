#!/usr/bin/env bash
# Installs what is missing, builds the release tree and starts oxa remote.
# Without a display (a server, CI) it runs under a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# A compiler cache, when the machine has one, keeps rebuilds short.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
fi
cmake --preset release -S "$root" >/dev/null
# The program (its target brings the skin, the fonts and the demo into
# build/Resources/) and the tools the README uses next.
cmake --build "$root/build" -j"$(nproc)" --target oxa-remote oxa-sim oxa-cli
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/bin/oxa-remote"
else
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/bin/oxa-remote"
fi
