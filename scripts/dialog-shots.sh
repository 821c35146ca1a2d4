#!/usr/bin/env bash
# Screenshots of the find dialog on a virtual display, in the desktop's
# default palette and in a dark one (the qt6ct platform theme with its
# "darker" colour scheme, as a user of a desktop without its own Qt theme
# picks it):
#   bash scripts/dialog-shots.sh [BUILD_DIR] [OUT_DIR] [DISPLAY_NUMBER]
# Writes find-light.png and find-dark.png (the dialog with its frame).
# Needs xvfb, openbox (for the frames), xdotool, imagemagick and qt6ct.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The display claim and the wait for the window manager, as the tests do.
# shellcheck source=../tests/x-session.sh
source "$root/tests/x-session.sh"
build="${1:-$root/build}"
out="${2:-$PWD}"
num="${3:-175}"
mkdir -p "$out"
tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  release_display tolvar-shots-display
  rm -rf "$tmp"
}
trap cleanup EXIT
export TOLVAR_PREFIX="$tmp/prefix"
printf '%b' "$(printf '\\x%02x' $(seq 0 63))" > "$tmp/data.bin"
mkdir -p "$tmp/config/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
  > "$tmp/config/qt6ct/qt6ct.conf"

displays="$num"
if ! claim_display tolvar-shots-display /dev/null 1024x768x24; then
  echo "dialog-shots: display :$num is in use (give another number)" >&2
  exit 1
fi
export DISPLAY=":$display"
openbox 2>/dev/null & pids+=($!)
wm_up() { xdotool get_num_desktops >/dev/null 2>&1; }
wait_until 100 "${pids[-1]}" /dev/null "dialog-shots: the window manager" wm_up

# shot NAME [ENV...]: the host in script mode opens the data and the find
# dialog (Ctrl+F); the dialog's window with its frame is captured.
shot() {
  local name="$1"
  shift
  coproc HOST { env "$@" QT_QPA_PLATFORM=xcb "$build/bin/tolvar-host" --script - 2>/dev/null; }
  local line
  echo "{\"op\":\"open\",\"path\":\"$tmp/data.bin\"}" >&"${HOST[1]}"
  read -r line <&"${HOST[0]}"
  echo '{"op":"key","vk":70,"ctrl":true}' >&"${HOST[1]}"
  read -r line <&"${HOST[0]}"
  local id=""
  for _ in $(seq 50); do
    id="$(xdotool search --onlyvisible --name '^検索$' 2>/dev/null | head -1)" && [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 1
  import -frame -window "$id" "$out/find-$name.png"
  exec {HOST[1]}>&-
  wait "$HOST_PID" 2>/dev/null || true
}
shot light
shot dark XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORMTHEME=qt6ct
echo "$out/find-light.png $out/find-dark.png"
