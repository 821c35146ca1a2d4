#!/usr/bin/env bash
# Runs a command on a display of its own with the desktop's accessibility
# bus: Xvfb, a private session bus (dbus-run-session), at-spi2's bus
# launcher with accessibility switched on, and openbox for focus and
# activation as on a desktop.
#
#   atspi-session.sh -- COMMAND [ARGS...]
#
# The command runs with DISPLAY, QT_QPA_PLATFORM=xcb, QT_ACCESSIBILITY=1,
# QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, a fresh HOME and TOLVAR_PREFIX, and
# TOLVAR_PYTHON naming a Python that has pyatspi. The exit code is the
# command's, 77 when the packages are missing (CTest counts it as skipped).
set -u

displays="260 261 262 263 264 265 266 267 268 269"
source "$(dirname "$0")/../x-session.sh"

if [[ "${1:-}" == "--inner" ]]; then
  # Inside the session bus: the accessibility bus, the window manager, the command.
  shift
  "$TOLVAR_AT_SPI_LAUNCHER" --launch-immediately >"$HOME/at-spi-bus.log" 2>&1 &
  bus=$!
  openbox --sm-disable >"$HOME/openbox.log" 2>&1 &
  wm=$!
  finish() {
    kill "$wm" "$bus" 2>/dev/null
    wait "$wm" "$bus" 2>/dev/null
  }
  trap finish EXIT
  bus_up() {
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1
  }
  wait_until 100 "$bus" "$HOME/at-spi-bus.log" "atspi-session: the accessibility bus" bus_up || exit 1
  # A window activated before the window manager runs is not activated at
  # all, and the keys then go nowhere: wait until it manages the screen.
  wm_up() { xdotool get_num_desktops >/dev/null 2>&1; }
  wait_until 300 "$wm" "$HOME/openbox.log" "atspi-session: the window manager" wm_up || exit 1
  dbus-send --session --type=method_call --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true
  "$@"
  exit $?
fi

[[ "${1:-}" == "--" ]] && shift
if [[ $# -eq 0 ]]; then
  echo "usage: atspi-session.sh -- COMMAND [ARGS...]" >&2
  exit 2
fi

missing=""
for tool in Xvfb openbox dbus-run-session dbus-send xdotool; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
launcher=""
for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [[ -x "$l" ]] && launcher=$l && break
done
[[ -z "$launcher" ]] && missing="$missing at-spi-bus-launcher"
# pyatspi belongs to the system's Python, not to one on PATH before it.
python=""
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import pyatspi' >/dev/null 2>&1; then
    python=$p
    break
  fi
done
[[ -z "$python" ]] && missing="$missing pyatspi"
if [[ -n "$missing" ]]; then
  echo "SKIPPED: the desktop's accessibility bus is needed and these are missing:$missing" \
       "(scripts/packages.txt installs them: at-spi2-core, python3-pyatspi, dbus-x11, xdotool, xvfb, openbox)" >&2
  exit 77
fi

home=$(mktemp -d /tmp/tolvar-a11y-home.XXXXXX)
mkdir -p "$home/prefix"
cleanup() {
  release_display tolvar-a11y-display
  rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

if ! claim_display tolvar-a11y-display "$home/xvfb.log" 1280x1024x24; then
  echo "atspi-session: no free display among :${displays// /, :}" >&2
  exit 1
fi

env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$home" \
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  TOLVAR_PREFIX="$home/prefix" TOLVAR_PYTHON="$python" TOLVAR_AT_SPI_LAUNCHER="$launcher" \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
  dbus-run-session -- bash "$0" --inner "$@" <&0 &
# Waited for in the background, so that a signal ends the session at once.
session=$!
wait "$session"
exit $?
