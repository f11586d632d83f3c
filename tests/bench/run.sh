#!/usr/bin/env bash
# Builds and runs the benchmarks in build-bench/ (optimised; the test tree carries them).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j4 --target access_bench
exec build-bench/tests/bench/access_bench "$@"
