#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# Browser-level tests need a display and a session bus; when none is given
# they get their own (Xvfb and dbus-run-session).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build_dir" -DCORVANE_BUILD_TESTS=ON ${CMAKE_ARGS:-}
cmake --build "$build_dir" -j "$jobs"

# Extra arguments go to ctest (for example -R Bridge).
ctest_command=(ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@")
if [ -z "${DISPLAY:-}" ]; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" "${ctest_command[@]}"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- "${ctest_command[@]}"
fi
exec "${ctest_command[@]}"
