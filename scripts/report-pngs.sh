#!/bin/sh
# One page of every report design as PNG in docs/reports/, printed from a small sample database
# through the whole print chain (record source, design, style, fields). Builds the Release tree's
# bench_designs first.
set -e
cd "$(dirname "$0")/.."
vbench bench_designs
build/bench/bench/bench_designs --pngs docs/reports
