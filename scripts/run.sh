#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
# Needs a display; without one: xvfb-run -a scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j "${JOBS:-$(nproc)}" --target corvane-pos
exec "$build_dir/src/corvane-pos" "$@"
