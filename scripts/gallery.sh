#!/usr/bin/env bash
# Makes the README's gallery, docs/gallery/*.png: the demo as the program
# draws it (DEMO chosen on the welcome window, the windows opened from the menu
# by clicks), every window at 320 x 480 and one at 480 x 800. Run it when the
# reference images under tests/golden/ are refreshed, look at the pictures, and
# commit them with the references.
#
#   bash scripts/gallery.sh [build folder]      (default: build-asan)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
case "$build" in /*) ;; *) build=$root/$build ;; esac
[ -d "$build" ] || { echo "gallery: no build folder $build (cmake --preset asan first)" >&2; exit 1; }
cmake --build "$build" -j"$(nproc)" --target e2e_gallery_320x480 e2e_gallery_480x800
out=$root/docs/gallery
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe OXA_GALLERY_DIR=$out
if [ -f "$root/tests/sanitizers/lsan.supp" ]; then
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
fi
for size in 320x480 480x800; do
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/bin/e2e_gallery_$size"
done
echo "gallery: $(ls "$out"/*.png | wc -l) pictures in $out"
