#!/usr/bin/env bash
# Installs what is missing, builds the release tree and starts oxa remote.
# Without a display (a server, CI) it runs under a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target oxa-remote
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build/bin/oxa-remote"
else
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$root/build/bin/oxa-remote"
fi
