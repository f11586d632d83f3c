#!/usr/bin/env bash
# Builds the benchmarks optimised in build-bench/ and runs each; every binary
# ends with its figures as ratios to a baseline measured in the same run.
# Start-up timing needs a display and a session bus of its own (so that a
# running copy of the program does not take the start over); both are
# provided when missing. Extra arguments go to every benchmark binary, e.g.
#   tests/bench/run.sh --benchmark_min_time=0.2
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_BENCHMARKS=ON \
  -DCORVANE_BUILD_TESTS=ON >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" --target benchmarks

bench="$build_dir/tests/bench"
for name in access_bench start_page_bench dispatch_bench bridge_bench bridge_payload_bench; do
  echo "== $name"
  "$bench/$name" "$@"
done

echo "== startup_bench"
startup=("$bench/startup_bench" "$@")
if [ -z "${DISPLAY:-}" ]; then
  dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" "${startup[@]}"
else
  dbus-run-session -- "${startup[@]}"
fi
