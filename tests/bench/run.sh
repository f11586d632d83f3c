#!/usr/bin/env bash
# Builds the benchmarks optimised in build-bench/ and runs them all; every
# figure they print is a ratio to a baseline measured in the same run, next
# to it. The report also goes to build-bench/bench-report.txt.
#
#   tests/bench/run.sh [Google Benchmark flags, e.g. --benchmark_min_time=0.2]
#
# BENCH_ROUNDS (5), BENCH_PAIRS (21) and BENCH_BRIDGE_ROUNDS (5) set the
# rounds of the Google Benchmarks, the pairs of whole-process starts and the
# rounds of the bridge benchmark. The build points the main window at a page
# on 127.0.0.1:${BENCH_PAGE_PORT:-47613}, served by the whole-process
# benchmark; the shipped build opens the remote application. The programs
# that need a display and a session bus get an Xvfb display and a session
# bus of their own, so that a running copy of the program cannot take their
# start over; what the bus and its services say goes to
# build-bench/bench-session.log.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/install-deps.sh
build_dir=${BENCH_BUILD_DIR:-build-bench}
port=${BENCH_PAGE_PORT:-47613}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_BENCHMARKS=ON -DCORVANE_BUILD_TESTS=ON \
  -DCORVANE_MAIN_WINDOW_URL="http://127.0.0.1:${port}/bench/page.html" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" --target benchmarks
# A program just written is dirty in the page cache until it reaches the
# disk, and dirty pages cannot be handed back: measure it as installed.
sync

bench="$build_dir/tests/bench"
report="$build_dir/bench-report.txt"
session_log="$build_dir/bench-session.log"
: >"$session_log"

# Runs the command on a display and session bus of its own; its own standard
# error stays on the terminal, that of the bus and its services goes to the log.
in_session() {
  dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '"$@" 2>&3' in_session "$@" \
    3>&2 2>>"$session_log"
}

{
  echo "# $(date -u +%Y-%m-%dT%H:%MZ) on $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  for name in access_bench start_page_bench dispatch_bench bridge_bench bridge_payload_bench; do
    echo
    echo "== $name --ratio_rounds=${BENCH_ROUNDS:-5} $*"
    "$bench/$name" --ratio_rounds="${BENCH_ROUNDS:-5}" "$@"
  done
  echo
  echo "== process_bench --pairs=${BENCH_PAIRS:-21}"
  in_session "$bench/process_bench" --pairs="${BENCH_PAIRS:-21}"
  echo
  echo "== bridge_page_bench --rounds=${BENCH_BRIDGE_ROUNDS:-5}"
  in_session "$bench/bridge_page_bench" --rounds="${BENCH_BRIDGE_ROUNDS:-5}"
  echo
  echo "# done, load average $(cut -d' ' -f1-3 /proc/loadavg)"
} 2>&1 | tee "$report"
