#!/usr/bin/env bash
# The libFuzzer targets and their seed corpora.
#
# Every tests/<layer>/fuzz_<name>.cpp is the target <layer>_fuzz_<name> of the
# clang preset "fuzz" (build-fuzz/), and tests/<layer>/corpus/fuzz_<name>/ holds
# its seeds: a few valid inputs and a few hostile ones, kept small.
#
#   scripts/fuzz.sh build           configure (warnings as errors) and build the targets
#   scripts/fuzz.sh replay [SEC]    each target over its corpus once, then SEC
#                                   seconds (default 10) of fuzzing from a copy of it
#   scripts/fuzz.sh run RUNS        each target to RUNS executions from a copy of
#                                   its corpus, with its speed (bench/fuzz)
#
# The corpora in the tree are never written; inputs that fail are kept in
# build-fuzz/fuzz-artifacts/ (pass one to its target to replay it alone).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
artifacts="$build/fuzz-artifacts"
# Fuzzing wants leak checks but not the test suite's extra string checks,
# which would also reject the unterminated inputs the targets are handed.
export ASAN_OPTIONS="${FUZZ_ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Lines "<target> <source> <corpus>", one per fuzz source in the tree.
targets() {
  local src layer name
  for src in "$root"/tests/*/fuzz_*.cpp; do
    [ -e "$src" ] || continue
    layer=$(basename "$(dirname "$src")")
    name=$(basename "$src" .cpp)
    echo "${layer}_${name} $src $root/tests/$layer/corpus/$name"
  done
}

build() {
  # clang warns about things g++ does not (unused private fields, for one):
  # they fail this build as the g++ builds fail on theirs.
  cmake --preset fuzz -S "$root" -DOXA_WERROR=ON >/dev/null
  local names=()
  while read -r t _ corpus; do
    [ -d "$corpus" ] || { echo "fuzz: $t has no corpus in ${corpus#$root/}" >&2; exit 1; }
    names+=("$t")
  done < <(targets)
  cmake --build "$build" -j"$(nproc)" --target "${names[@]}"
}

# A scratch copy of a corpus, so fuzzing never writes into the tree.
scratch() {
  local copy
  copy=$(mktemp -d "${TMPDIR:-/tmp}/oxa-fuzz-$1-XXXXXX")
  cp -r "$2/." "$copy/"
  echo "$copy"
}

replay() {
  local seconds=${1:-10} status=0 t corpus copy start
  mkdir -p "$artifacts"
  while read -r t _ corpus; do
    start=$SECONDS
    echo "== $t: $(find "$corpus" -type f | wc -l) inputs, then ${seconds} s of fuzzing"
    # -runs=0: run every input of the corpus once and stop.
    if ! "$build/bin/$t" -runs=0 -timeout=10 -artifact_prefix="$artifacts/$t-" "$corpus" 2>"$artifacts/$t.log"; then
      tail -n 40 "$artifacts/$t.log"
      echo "FAILED: $t on its corpus" >&2
      status=1
      continue
    fi
    copy=$(scratch "$t" "$corpus")
    if ! "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$t-" "$copy" 2>"$artifacts/$t.log"; then
      tail -n 40 "$artifacts/$t.log"
      echo "FAILED: $t while fuzzing (the input is in ${artifacts#$root/})" >&2
      status=1
    else
      grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$artifacts/$t.log" | tr '\n' ' ' || true
      echo
    fi
    rm -rf "$copy"
    echo "   $((SECONDS - start)) s"
  done < <(targets)
  return $status
}

run() {
  local runs=$1 status=0 t corpus copy start
  mkdir -p "$artifacts"
  while read -r t _ corpus; do
    start=$SECONDS
    copy=$(scratch "$t" "$corpus")
    echo "== $t: $runs executions"
    if "$build/bin/$t" -runs="$runs" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$t-" "$copy" 2>"$artifacts/$t.log"; then
      grep -E 'stat::average_exec_per_sec|stat::new_units_added|stat::peak_rss_mb' "$artifacts/$t.log" | tr '\n' ' ' || true
      echo "corpus: $(find "$copy" -type f | wc -l) inputs"
    else
      tail -n 40 "$artifacts/$t.log"
      echo "FAILED: $t (the input is in ${artifacts#$root/})" >&2
      status=1
    fi
    rm -rf "$copy"
    echo "   $((SECONDS - start)) s"
  done < <(targets)
  return $status
}

case "${1:-}" in
  build) build ;;
  replay) replay "${2:-10}" ;;
  run) [ -n "${2:-}" ] || { echo "usage: $0 run RUNS" >&2; exit 2; }; run "$2" ;;
  *) echo "usage: $0 build | replay [SECONDS] | run RUNS" >&2; exit 2 ;;
esac
