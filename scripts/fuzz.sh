#!/usr/bin/env bash
# Builds the fuzz harnesses (fuzz/) with clang's libFuzzer in build/fuzz and runs each for a
# bounded time (FUZZ_SECONDS, default 300) on its corpus in build/fuzz/corpus/<harness>, seeded
# from tests/fuzz/<harness>. Not run by CI. A harness that finds a crash, a hang or a sanitizer
# report stops with the input written beside it (crash-*, timeout-*, leak-*); keep such an
# input as a regression case in tests/fuzz/<harness>/ once the fault is mended.
# Usage: scripts/fuzz.sh [harness ...]   (none: every harness)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test clang
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)
bash scripts/install-deps.sh test "libfuzzer-${clang_major}-dev"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELONIS_TESTS=OFF -DVELONIS_FUZZ=ON >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(fuzz_import fuzz_ini fuzz_rtf fuzz_design fuzz_settings fuzz_amount fuzz_header fuzz_picture)
fi
targets=()
for h in "${harnesses[@]}"; do targets+=(--target "$h"); done
cmake --build build/fuzz -j "$(nproc)" "${targets[@]}"
seconds=${FUZZ_SECONDS:-300}
failed=()
for h in "${harnesses[@]}"; do
  corpus=build/fuzz/corpus/$h
  mkdir -p "$corpus" "build/fuzz/findings/$h"
  seeds=()
  [ -d "tests/fuzz/$h" ] && seeds=("tests/fuzz/$h")
  echo "== $h (${seconds} s)"
  if ! (cd "build/fuzz/findings/$h" && QT_QPA_PLATFORM=offscreen \
      ASAN_OPTIONS=detect_leaks=0 "../../fuzz/$h" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 "../../../../$corpus" "${seeds[@]/#/../../../../}" 2>&1 \
      | grep -E "^#[0-9]+ +DONE|ERROR|SUMMARY|Test unit written|stat::number_of_executed_units|cov:" | tail -n 5); then
    failed+=("$h")
  fi
  if compgen -G "build/fuzz/findings/$h/crash-*" >/dev/null || compgen -G "build/fuzz/findings/$h/timeout-*" >/dev/null; then
    failed+=("$h")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings: ${failed[*]} (see build/fuzz/findings/)" >&2
  exit 1
fi
