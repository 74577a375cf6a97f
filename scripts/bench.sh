#!/usr/bin/env bash
# Builds the benchmarks in their own Release tree and runs every one of them, each with the
# arguments given to this script. A benchmark that fails does not stop the others; the script
# then ends with an error naming it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF -DVELONIS_BENCH=ON >/dev/null
cmake --build build/bench
ran=0
failed=()
for b in build/bench/bench/bench_*; do
  # The build folder also holds folders named bench_*_autogen, which pass -x.
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  ran=$((ran + 1))
  "$b" "$@" || failed+=("$(basename "$b")")
done
if [ "$ran" -eq 0 ]; then
  echo "no benchmark found in build/bench/bench" >&2
  exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
