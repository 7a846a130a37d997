# Sourced by the kiosk tests: bounded polls.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# until_true SECONDS CONDITION...: polls the condition, bounded by the deadline.
until_true() {
  local limit=$(($(now_ms) + $1 * 1000))
  shift
  while [ "$(now_ms)" -lt "$limit" ]; do
    "$@" && return 0
    sleep 0.1  # a poll, bounded by the deadline
  done
  return 1
}
