#!/usr/bin/env bash
# Builds the benchmarks in their own Release tree and runs every one of them, each with the
# arguments given to this script, then prints every speed goal beside its measured figure in one
# table (scripts/bench-goals.tsv, read by scripts/bench-table.py from the programs' JSON results
# in build/bench/results). A benchmark that fails does not stop the others; the script then ends
# with an error naming it. VELONIS_BENCH_BUILT=1 skips the installation and the build (the tree
# was built just before).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VELONIS_BENCH_BUILT:-0}" != 1 ]; then
  bash scripts/install-deps.sh
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF -DVELONIS_BENCH=ON >/dev/null
  cmake --build build/bench
fi
results=build/bench/results
mkdir -p "$results"
rm -f "$results"/*.json
ran=0
failed=()
for b in build/bench/bench/bench_*; do
  # The build folder also holds folders named bench_*_autogen, which pass -x.
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  ran=$((ran + 1))
  "$b" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" || failed+=("$name")
done
if [ "$ran" -eq 0 ]; then
  echo "no benchmark found in build/bench/bench" >&2
  exit 1
fi
echo
echo "== Goals"
python3 scripts/bench-table.py scripts/bench-goals.tsv "$results"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
