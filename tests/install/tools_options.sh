#!/usr/bin/env bash
# tools_options.sh SOURCE BINDIR VERSION
# The program and its tools answer --help and --version as GNU tools do: on
# standard output, nothing on standard error, status 0, without a display,
# also after other options; and each option the help names is in the tool's
# manual page.
set -uo pipefail
src=$1 bin=$2 version=$3
work=$(mktemp -d /tmp/oxa-tools-XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# run TOOL ARGS...: the tool's status in $rc, its output in $work/out, $work/err
run() {
  local tool=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$tool" "$@" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
}

# tool | arguments before the asked option (a GNU tool answers after them too)
cases=(
  "oxa-remote|"
  "oxa-remote|--demo"
  "oxa-sim|"
  "oxa-sim|--port 0"
  "oxa-cli|"
  "oxa-cli|--user alice"
)
for c in "${cases[@]}"; do
  tool=${c%%|*}
  read -r -a before <<<"${c#*|}"
  what="$tool ${before[*]}"

  run "$tool" "${before[@]}" --version
  [ "$rc" = 0 ] || fail "$what --version: status $rc: $(cat "$work/err")"
  [ -s "$work/err" ] && fail "$what --version wrote to standard error: $(cat "$work/err")"
  [ "$(head -1 "$work/out")" = "$tool $version" ] || fail "$what --version: first line '$(head -1 "$work/out")', not '$tool $version'"

  run "$tool" "${before[@]}" --help
  [ "$rc" = 0 ] || fail "$what --help: status $rc: $(cat "$work/err")"
  [ -s "$work/err" ] && fail "$what --help wrote to standard error: $(cat "$work/err")"
  grep -q "^Usage: $tool " "$work/out" || fail "$what --help: no 'Usage: $tool' line: $(head -3 "$work/out")"
  grep -q -- "--version" "$work/out" || fail "$what --help does not name --version"
done

# Every option in the help is in the manual page (written there as \-\-name).
for tool in oxa-remote oxa-sim oxa-cli; do
  run "$tool" --help
  page="$src/docs/man/$tool.1"
  for opt in $(grep -o -E -- '--[a-z][a-z-]*[a-z]' "$work/out" | sort -u); do
    grep -qF -- "${opt//-/\\-}" "$page" || fail "$tool: $opt is in --help but not in $page"
  done
done

# A bad option is still a usage error (status 2, reason on standard error).
for tool in oxa-sim oxa-cli; do
  run "$tool" --no-such-option
  [ "$rc" = 2 ] || fail "$tool --no-such-option: status $rc, not 2"
  [ -s "$work/err" ] || fail "$tool --no-such-option: no reason on standard error"
done
exit $status
