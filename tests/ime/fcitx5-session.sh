#!/usr/bin/env bash
# Runs a command on a display of its own with a real Japanese input method:
# Xvfb, openbox, a session bus and fcitx5 with Mozc as the active input
# method, all as an unprivileged user (the Mozc server refuses to run as
# root, and fcitx5 then hangs waiting for it).
#
#   fcitx5-session.sh [--shots DIR] -- COMMAND [ARGS...]
#
# The command runs as that user with DISPLAY, QT_IM_MODULE=fcitx,
# QT_QPA_PLATFORM=xcb, a fresh HOME and TOLVAR_PREFIX, and
# TOLVAR_IME_SESSION=1; TOLVAR_SHOTS names a folder it may write pictures
# into (--shots, else a folder in the temporary HOME). The exit code is the
# command's, 77 when the packages are missing (CTest counts it as skipped).
set -u

user=tolvarime
displays="120 121 122 123 124 125 126 127 128 129"
source "$(dirname "$0")/../x-session.sh"

if [[ "${1:-}" == "--inner" ]]; then
  # Inside the session bus, as the user: the window manager, fcitx5, then the command.
  shift
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  fcitx5 --disable=wayland,waylandim,xim,ibusfrontend,fcitx4frontend,kimpanel,notificationitem,notifications,clipboard,emoji,spell,quickphrase,unicode \
    >"$HOME/fcitx5.log" 2>&1 &
  im=$!
  finish() {
    kill "$im" "$wm" 2>/dev/null
    wait "$im" "$wm" 2>/dev/null
  }
  trap finish EXIT
  # fcitx5-remote before fcitx5 owns its name would start a second fcitx5.
  owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
  }
  wait_until 100 "$im" "$HOME/fcitx5.log" "fcitx5-session: fcitx5 on the session bus" owned || exit 1
  "$@"
  rc=$?
  [[ $rc -ne 0 ]] && { echo "fcitx5-session: fcitx5's log:" >&2; cat "$HOME/fcitx5.log" >&2; }
  exit $rc
fi

shots=""
if [[ "${1:-}" == "--shots" ]]; then
  shots="$2"
  shift 2
fi
[[ "${1:-}" == "--" ]] && shift
if [[ $# -eq 0 ]]; then
  echo "usage: fcitx5-session.sh [--shots DIR] -- COMMAND [ARGS...]" >&2
  exit 2
fi

missing=""
for tool in Xvfb openbox dbus-run-session dbus-send fcitx5 fcitx5-remote xdotool xwininfo setxkbmap import setpriv useradd; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
[[ -e /usr/lib/mozc/mozc_server ]] || missing="$missing mozc_server"
ls /usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so >/dev/null 2>&1 ||
  missing="$missing fcitx5-frontend-qt6"
if [[ -n "$missing" ]]; then
  echo "SKIPPED: a real input method is needed and these are missing:$missing" \
       "(scripts/packages.txt installs them: fcitx5, fcitx5-mozc, fcitx5-frontend-qt6, dbus-x11, xdotool, x11-utils, x11-xkb-utils, xvfb, openbox, imagemagick)" >&2
  exit 77
fi

if ! id -u "$user" >/dev/null 2>&1; then
  # Two sessions may start at once: one of them adds the user.
  (flock 9; id -u "$user" >/dev/null 2>&1 ||
     useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user") \
    9>/tmp/tolvar-ime-useradd.lock
fi
as_user=(setpriv --reuid="$user" --regid="$user" --init-groups --)

home=$(mktemp -d /tmp/tolvar-ime-home.XXXXXX)
mkdir -p "$home/.config/fcitx5" "$home/prefix"
# A Japanese keyboard (its 半角/全角 key is the Kanji key), and Mozc active
# in every new input context.
cat >"$home/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=jp
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-jp
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
cat >"$home/.config/fcitx5/config" <<'EOF'
[Behavior]
ActiveByDefault=True
ShareInputState=No
PreeditEnabledByDefault=True
ShowInputMethodInformation=False
EOF
[[ -z "$shots" ]] && shots="$home/shots"
mkdir -p "$shots"
chown -R "$user:$user" "$home"
chown "$user:$user" "$shots"

# The session's processes that outlive it (the Mozc server detaches from
# fcitx5), known by the session's HOME.
strays() {
  local p
  for p in $(pgrep -u "$user" 2>/dev/null); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "HOME=$home" && echo "$p"
  done
}
cleanup() {
  local left
  left=$(strays)
  if [[ -n "$left" ]]; then
    kill $left 2>/dev/null
    for _ in $(seq 20); do [[ -z "$(strays)" ]] && break; sleep 0.1; done
    left=$(strays)
    [[ -n "$left" ]] && kill -9 $left 2>/dev/null
  fi
  release_display tolvar-ime-display
  rm -rf "$home"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

if ! claim_display tolvar-ime-display "$home/xvfb.log" 1024x768x24 "${as_user[@]}"; then
  echo "fcitx5-session: no free display among :${displays// /, :}" >&2
  exit 1
fi
"${as_user[@]}" setxkbmap -display ":$display" -model jp106 -layout jp

"${as_user[@]}" env -i PATH="$PATH" HOME="$home" USER="$user" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx \
  TOLVAR_PREFIX="$home/prefix" TOLVAR_IME_SESSION=1 TOLVAR_SHOTS="$shots" \
  ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  dbus-run-session -- bash "$0" --inner "$@" <&0 &
# Waited for in the background, so that a signal ends the session at once.
session=$!
wait "$session"
exit $?
