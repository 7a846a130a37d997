#!/bin/bash
# Runs a command under a headless cage (Wayland kiosk compositor, the program
# through Xwayland) as a user that is not root, and takes screenshots with
# grim on request. Sourced by the kiosk tests:
#
#   source cage_session.sh
#   cage_start WORKDIR PROGRAM ARGS...   # cage and the program, as the test user
#   cage_shot FILE.png                    # a screenshot of the output now
#   cage_stop
#
# CAGE_ARGS adds options to cage (-r turns the output: the headless output
# then composites every frame; unturned, cage maximises the window to cover
# it, hands the window's own buffer to the output, and a screenshot then
# renders from an older copy of the window: read the window from Xwayland
# there, with cage_x).
#
# As root the test user (oxa-kiosk-test) is made when missing and everything
# runs as that user; as another user it runs as that user. Skips (exit 77)
# when cage, grim or Xwayland are missing.
KIOSK_TEST_USER=${KIOSK_TEST_USER:-oxa-kiosk-test}

kiosk_skip() {
  echo "SKIP: $*"
  exit 77
}

kiosk_need_tools() {
  for t in cage grim Xwayland; do command -v "$t" >/dev/null || kiosk_skip "$t is not installed"; done
}

# Runs "$@" as the test user with the session's environment.
kiosk_as_user() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u "$KIOSK_TEST_USER" -- env XDG_RUNTIME_DIR="$CAGE_RUNTIME" WAYLAND_DISPLAY="$CAGE_WAYLAND" "$@"
  else
    env XDG_RUNTIME_DIR="$CAGE_RUNTIME" WAYLAND_DISPLAY="$CAGE_WAYLAND" "$@"
  fi
}

cage_start() {
  kiosk_need_tools
  CAGE_WORK=$1
  shift
  mkdir -p "$CAGE_WORK"
  if [ "$(id -u)" = 0 ]; then
    id "$KIOSK_TEST_USER" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$KIOSK_TEST_USER" ||
      kiosk_skip "cannot make the test user $KIOSK_TEST_USER"
    chown "$KIOSK_TEST_USER" "$CAGE_WORK"
  fi
  # The tree must be open to that user (a checkout under /root is not).
  if [ "$(id -u)" = 0 ]; then
    runuser -u "$KIOSK_TEST_USER" -- test -x "$1" -a -r "$(dirname "$1")/../Resources" ||
      kiosk_skip "the test user $KIOSK_TEST_USER cannot run $1 (a folder above it is closed to others)"
    runuser -u "$KIOSK_TEST_USER" -- test -w "$CAGE_WORK" || kiosk_skip "the test user cannot write $CAGE_WORK"
  fi
  CAGE_RUNTIME="$CAGE_WORK/runtime"
  mkdir -p "$CAGE_RUNTIME"
  chmod 700 "$CAGE_RUNTIME"
  [ "$(id -u)" = 0 ] && chown "$KIOSK_TEST_USER" "$CAGE_RUNTIME"
  CAGE_WAYLAND=
  if [ "$(id -u)" = 0 ]; then
    runuser -u "$KIOSK_TEST_USER" -- env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$CAGE_RUNTIME" \
      WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
      cage ${CAGE_ARGS:-} -- sh -c 'echo "$DISPLAY" >"$0/display"; exec "$@"' "$CAGE_WORK" "$@" >"$CAGE_WORK/cage.log" 2>&1 &
  else
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$CAGE_RUNTIME" \
      WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 \
      cage ${CAGE_ARGS:-} -- sh -c 'echo "$DISPLAY" >"$0/display"; exec "$@"' "$CAGE_WORK" "$@" >"$CAGE_WORK/cage.log" 2>&1 &
  fi
  CAGE_PID=$!
  # The compositor's socket appears once it listens.
  for _ in $(seq 100); do
    s=$(ls "$CAGE_RUNTIME" 2>/dev/null | grep -E '^wayland-[0-9]+$' | head -1)
    if [ -n "$s" ]; then
      CAGE_WAYLAND=$s
      return 0
    fi
    kill -0 "$CAGE_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "cage did not start:" >&2
  cat "$CAGE_WORK/cage.log" >&2
  return 1
}

# Runs an X client (xdotool) as the test user on cage's Xwayland display.
cage_x() {
  local d
  d=$(cat "$CAGE_WORK/display" 2>/dev/null)
  [ -n "$d" ] || return 1
  kiosk_as_user env DISPLAY="$d" "$@"
}

cage_shot() {
  kiosk_as_user grim - >"$1" 2>/dev/null && [ -s "$1" ]
}

cage_stop() {
  [ -n "${CAGE_PID:-}" ] || return 0
  # cage ends when the program it runs ends; the program ends on SIGTERM.
  pkill -TERM -P "$CAGE_PID" 2>/dev/null
  for _ in $(seq 100); do
    kill -0 "$CAGE_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill "$CAGE_PID" 2>/dev/null
  wait "$CAGE_PID" 2>/dev/null
  CAGE_PID=
}
