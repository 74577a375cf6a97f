#!/bin/sh
# One page of every report design as PNG in docs/reports/, printed from a small sample database
# through the whole print chain (record source, design, style, fields). Builds bench_designs in
# the Release tree of the benchmarks first (through the team's build lock where it exists).
set -e
cd "$(dirname "$0")/.."
if command -v vbench >/dev/null 2>&1; then
  vbench bench_designs
else
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF \
    -DVELONIS_BENCH=ON >/dev/null
  cmake --build build/bench --target bench_designs
fi
build/bench/bench/bench_designs --pngs docs/reports
