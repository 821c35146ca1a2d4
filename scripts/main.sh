#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the host on a sample
# file (or on the file given). With a display it opens the host's window; with
# none (CI, a plain terminal) it renders the form headless, prints the
# picture's path, and runs a short script whose answers it prints.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/bootstrap.sh"
bash "$root/scripts/build.sh" build
host="$root/build/bin/tolvar-host"
sample="$root/build/sample.bin"
printf 'Tolvar sample\r\n\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x82\xa0\x82\xa2\x82\xa4' > "$sample"
data="${1:-$sample}"

if [ -z "${CI:-}" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # A display that does not answer falls back to the headless run below.
  if "$host" "$data"; then exit 0; fi
  echo "main: the host's window could not be shown; running it headless" >&2
fi

picture="$root/build/host-snapshot.png"
if written=$("$host" --snapshot "$picture" --size 720x420 "$data"); then
  echo "snapshot: $written"
fi
# The data path as a JSON string.
json_path=$(printf '%s' "$data" | sed 's/\\/\\\\/g; s/"/\\"/g')
"$host" --script - <<SCRIPT || true
{"op":"invoke","name":"LoadFrom","kind":"method","args":["$json_path"]}
{"op":"invoke","name":"DataLength","kind":"get"}
{"op":"invoke","name":"GetData","kind":"method","args":[{"bytes":"00000000000000000000000000000000"},16]}
{"op":"invoke","name":"TextEncode","kind":"put","args":[1]}
{"op":"properties"}
SCRIPT
