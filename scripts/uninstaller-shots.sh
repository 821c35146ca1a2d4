#!/usr/bin/env bash
# Screenshots of the uninstaller on a virtual display: its dialog, and the
# confirmation after OK; then both are cancelled, so nothing is removed.
#   bash scripts/uninstaller-shots.sh [BUILD_DIR] [OUT_DIR] [DISPLAY_NUMBER]
# Needs xvfb, openbox (a window manager, for the captions), xdotool, imagemagick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$PWD}"
num="${3:-170}"
mkdir -p "$out"
prefix="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$prefix"
}
trap cleanup EXIT
export TOLVAR_PREFIX="$prefix"
dir="$prefix/drive_c/Program Files/Pelmora"
mkdir -p "$dir"
cp "$build/bin/_Dornelz.exe" "$dir/"
printf '[APP_INFO]\r\nName="Pelmora"\r\n[FILES]\r\nFile0="C:\\Program Files\\Pelmora\\_Dornelz.exe"\r\nFile1="C:\\Program Files\\Pelmora\\_Dornelk.dat"\r\n[FOLDERS]\r\nFolder0="C:\\Program Files\\Pelmora"\r\n' > "$dir/_Dornelk.dat"

Xvfb ":$num" -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & pids+=($!)
export DISPLAY=":$num"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
openbox 2>/dev/null & pids+=($!)
sleep 1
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
