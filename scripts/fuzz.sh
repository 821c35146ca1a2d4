#!/usr/bin/env bash
# Builds a fuzz target (fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers into build-fuzz-clang/, and runs it for
# SECONDS (default 60) on a working copy of its corpus that grows with what it
# finds new. An input that breaks something lands in
# build-fuzz-clang/findings/TARGET/; keep it in fuzz/corpus/TARGET/ once its
# fault is mended, so that every replay runs it again.
#
#   bash scripts/fuzz.sh TARGET [SECONDS]    e.g. form_file 600; SECONDS 0 only builds
#   bash scripts/fuzz.sh list                the targets
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$root/build-fuzz-clang"
target="${1:?usage: fuzz.sh TARGET [SECONDS] (fuzz.sh list names them)}"
seconds="${2:-60}"
if [ "$target" = list ]; then
  ls "$root/fuzz/corpus"
  exit 0
fi
[ -d "$root/fuzz/corpus/$target" ] || { echo "fuzz.sh: no target $target (fuzz.sh list)" >&2; exit 2; }
# Several runs may start at once: one builds at a time, the others then find
# their target built. TOLVAR_FUZZ_NOBUILD=1 runs what is there.
if [ -z "${TOLVAR_FUZZ_NOBUILD:-}" ]; then
  mkdir -p "$dir"
  (
    flock 9
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DTOLVAR_FUZZ=ON -DTOLVAR_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
    cmake --build "$dir" -j"${TOLVAR_FUZZ_JOBS:-8}" --target "fuzz_$target"
  ) 9> "$dir/.build.lock"
fi
[ "$seconds" -gt 0 ] || exit 0
work="$dir/corpus/$target"
findings="$dir/findings/$target"
mkdir -p "$work" "$findings"
cp -n "$root/fuzz/corpus/$target"/* "$work"/ 2>/dev/null || true
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$dir/bin/fuzz_$target" "$work" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
  -artifact_prefix="$findings/" -print_final_stats=1
