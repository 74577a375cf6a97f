#!/bin/sh
# One page of every report design as PNG in docs/reports/, printed from a small sample database
# through the whole print chain (record source, design, style, fields). Builds bench_designs in
# the Release tree of the benchmarks first.
set -e
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF \
  -DVELONIS_BENCH=ON >/dev/null
cmake --build build/bench --target bench_designs
build/bench/bench/bench_designs --pngs docs/reports
