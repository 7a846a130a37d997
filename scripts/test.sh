#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer + UBSan and
# runs the whole suite under a virtual X server; then the threaded suites under
# ThreadSanitizer; then the fuzz targets over their corpora (scripts/fuzz.sh).
# Warnings are errors, and a missing GL context fails the drawing tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
jobs=$(nproc)
# A compiler cache keeps repeated runs on the same machine short; paths are made
# relative so another checkout of the same tree reuses it.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=5G
fi
# intercept_tls_get_addr=0: this compiler's sanitizer runtime takes some of the
# GL driver's dynamic thread-local blocks for an old glibc layout and reads a
# wrong address from them; the leak checker's thread walk then crashes at exit
# now and then, after a test that passed. Our own thread-local data is static
# TLS and is still scanned.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/sanitizers/ubsan.supp"
export TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
# Software GL only: the tests compare frames against reference images.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

# Warnings are errors here (a plain configure keeps them warnings).
cmake --preset asan -S "$root" -DOXA_WERROR=ON >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
# ThreadSanitizer: the threaded suites (targets named *_threads_tests) and the
# whole program's tests, the shell and the end-to-end ones.
cmake --preset tsan -S "$root" -DOXA_WERROR=ON >/dev/null
mapfile -t tsan_targets < <(cmake --build "$root/build-tsan" --target help | sed -n 's/^\.\.\. \([a-z_]*_threads_tests\).*/\1/p')
tsan_targets+=(app_tests e2e_tests)
cmake --build "$root/build-tsan" -j"$jobs" --target "${tsan_targets[@]}"

# -noreset: by default the X server resets whenever its last client leaves,
# and a test process connecting during that reset fails to open the display.
# Test processes come and go all the time, so that happened now and then.
xserver="-screen 0 1024x768x24 -noreset"
status=0
# The install tests build a release tree and a package of their own: once,
# after the sanitizer suites (OXA_SKIP_INSTALL_TESTS=1 leaves them out).
# Every test counts the first time, except the end-to-end ones: they wait on
# a display shared with the rest of the suite, and on a loaded two-core
# machine one of them now and then misses its bound, so a failing one is run
# once more before it counts. One that fails twice fails the run.
xvfb-run -a -s "$xserver" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -LE 'install|^e2e$' || status=1
xvfb-run -a -s "$xserver" \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -L '^e2e$' --repeat until-pass:2 || status=1
xvfb-run -a -s "$xserver" \
  ctest --test-dir "$root/build-tsan" -L threads --output-on-failure -j"$jobs" || status=1
# The shell's and the end-to-end tests under ThreadSanitizer. Their own
# verdicts were given by the ASan run above; here the instrumented program is
# several times slower, so a wait that runs out is not counted, but any
# sanitizer report fails the run. The keyring tests and the desktop
# notification tests are left out: their threads are GLib's own (the Secret
# Service library, GDBus), and GLib's atomics are not instrumented.
TSAN_OPTIONS="${TSAN_OPTIONS/halt_on_error=1/halt_on_error=0}:exitcode=0" \
  xvfb-run -a -s "$xserver" \
  ctest --test-dir "$root/build-tsan" -L '^app$|^e2e$' -LE keyring -E '^DesktopNotices\.' --timeout 180 -j"$jobs" >/dev/null || true
reports=$(grep -c 'WARNING: ThreadSanitizer' "$root/build-tsan/Testing/Temporary/LastTest.log" || true)
echo "ThreadSanitizer reports in the shell and end-to-end tests: ${reports:-0}"
if [ "${reports:-0}" -ne 0 ]; then
  # (head ends the pipe early: its SIGPIPE must not end the run under pipefail)
  grep -A30 'WARNING: ThreadSanitizer' "$root/build-tsan/Testing/Temporary/LastTest.log" | head -200 || true
  status=1
fi

# The fuzz targets (optimised clang build): each replays its seed corpus, then
# fuzzes from a copy of it for a few seconds (FUZZ_SECONDS, default 10).
bash "$root/scripts/fuzz.sh" build || status=1
bash "$root/scripts/fuzz.sh" replay "${FUZZ_SECONDS:-10}" || status=1
if [ "${OXA_SKIP_INSTALL_TESTS:-0}" != 1 ]; then
  xvfb-run -a -s "$xserver" \
    ctest --test-dir "$root/build-asan" -L install --output-on-failure || status=1
fi
exit $status
