#!/usr/bin/env bash
# program_alone.sh SOURCE FOLDER REFERENCE_RESOURCES
# Configures FOLDER afresh, builds only the oxa-remote target and fails unless
# FOLDER/Resources holds every file of the complete build's resource folder.
set -euo pipefail
src=$1 dir=$2 ref=$3
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=true
fi
# The sanitizer settings of the test run are not for this build.
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS
rm -rf "$dir"
mkdir -p "$dir"
start=$(date +%s)
cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DOXA_BUILD_TESTS=OFF -DOXA_BUILD_BENCH=OFF >"$dir/configure.log"
cmake --build "$dir" -j"$(nproc)" --target oxa-remote >"$dir/build.log" 2>&1 || {
  tail -40 "$dir/build.log"; exit 1; }
echo "configure + build of oxa-remote alone: $(( $(date +%s) - start )) s"
test -x "$dir/bin/oxa-remote" || { echo "no program built"; exit 1; }
missing=0
for f in "$ref"/*; do
  name=$(basename "$f")
  if [ ! -s "$dir/Resources/$name" ]; then
    echo "building oxa-remote alone did not build Resources/$name"
    missing=1
  fi
done
[ "$missing" = 0 ] && echo "all $(ls "$ref" | wc -l) resources built with the program"
exit $missing
