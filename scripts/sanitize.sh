#!/usr/bin/env bash
# Builds the unit tests with the address and undefined-behaviour sanitizers in
# build-asan/ and runs them; CI runs the unit tests and the browser-level tests.
#   scripts/sanitize.sh                 unit tests (url, config, access, app, shell, sni)
#   scripts/sanitize.sh browser         the browser-level tests
#   scripts/sanitize.sh app shell       any test areas under tests/
# The web engine and the libraries under it leave allocations behind at exit
# that the leak checker reports (none of them ours), so leak checking is off
# for the browser-level tests only; the unit tests keep it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=${BUILD_DIR:-build-asan}
# No vptr check: the web engine is built without type information and calls
# the shared-pointer code our objects instantiate, which the check then
# reports against objects that are not ours.
flags="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DCORVANE_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}"

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
areas=("$@")
[ ${#areas[@]} -gt 0 ] || areas=(url config access app shell sni)

# ctest run in one area's build folder runs that area's tests only.
run_areas() {
  local failed=0 area
  for area in "$@"; do
    echo "== tests/$area"
    if [ "$area" = browser ]; then
      # Each one starts a web and a network process beside its own slowed,
      # instrumented one: half as many at once as there are cores.
      ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} ctest --test-dir "$build_dir/tests/$area" \
        --output-on-failure -j "$(( (${JOBS:-4} + 1) / 2 ))" || failed=1
    else
      ctest --test-dir "$build_dir/tests/$area" --output-on-failure -j "${JOBS:-4}" || failed=1
    fi
  done
  return $failed
}

script="$(declare -f run_areas); build_dir='$build_dir'; run_areas \"\$@\""
if [ -z "${DISPLAY:-}" ]; then
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "$script" run_areas "${areas[@]}"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- bash -c "$script" run_areas "${areas[@]}"
fi
run_areas "${areas[@]}"
