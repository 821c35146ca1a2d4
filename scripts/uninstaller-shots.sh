#!/usr/bin/env bash
# Screenshots of the uninstaller on a virtual display: its dialog, and the
# confirmation after OK; then both are cancelled, so nothing is removed.
#   bash scripts/uninstaller-shots.sh [BUILD_DIR] [OUT_DIR] [DISPLAY_NUMBER]
# Needs xvfb, openbox (a window manager, for the captions), xdotool, imagemagick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The display claim and the wait for the window manager, as the tests do.
# shellcheck source=../tests/x-session.sh
source "$root/tests/x-session.sh"
build="${1:-$root/build}"
out="${2:-$PWD}"
num="${3:-170}"
mkdir -p "$out"
prefix="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  release_display tolvar-shots-display
  rm -rf "$prefix"
}
trap cleanup EXIT
export TOLVAR_PREFIX="$prefix"
dir="$prefix/drive_c/Program Files/Pelmora"
mkdir -p "$dir"
cp "$build/bin/_Dornelz.exe" "$dir/"
printf '[APP_INFO]\r\nName="Pelmora"\r\n[FILES]\r\nFile0="C:\\Program Files\\Pelmora\\_Dornelz.exe"\r\nFile1="C:\\Program Files\\Pelmora\\_Dornelk.dat"\r\n[FOLDERS]\r\nFolder0="C:\\Program Files\\Pelmora"\r\n' > "$dir/_Dornelk.dat"

displays="$num"
if ! claim_display tolvar-shots-display /dev/null 1024x768x24; then
  echo "uninstaller-shots: display :$num is in use (give another number)" >&2
  exit 1
fi
export DISPLAY=":$display"
openbox 2>/dev/null & pids+=($!)
wm_up() { xdotool get_num_desktops >/dev/null 2>&1; }
wait_until 100 "${pids[-1]}" /dev/null "uninstaller-shots: the window manager" wm_up
QT_QPA_PLATFORM=xcb "$dir/_Dornelz.exe" & app=$!
pids+=($app)
sleep 2
import -window root "$out/uninstaller-dialog.png"
xdotool key Return        # OK: the confirmation
sleep 1
import -window root "$out/uninstaller-confirm.png"
xdotool key Escape        # cancel the confirmation: the dialog stays
sleep 1
import -window root "$out/uninstaller-after-cancel.png"
xdotool key Escape        # and the dialog
wait "$app"
test -f "$dir/_Dornelk.dat" || { echo "uninstaller-shots: the record went" >&2; exit 1; }
echo "$out/uninstaller-dialog.png $out/uninstaller-confirm.png $out/uninstaller-after-cancel.png"
