#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the host on a sample file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/bootstrap.sh"
bash "$root/scripts/build.sh" build
sample="$root/build/sample.bin"
printf 'Tolvar sample\r\n\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x82\xa0\x82\xa2\x82\xa4' > "$sample"
"$root/build/bin/tolvar-host" "${@:-$sample}"
