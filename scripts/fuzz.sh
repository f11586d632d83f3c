#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# while from its seed corpus; CI runs every target for 30 seconds.
#   scripts/fuzz.sh              every target for 30 seconds
#   scripts/fuzz.sh 300          every target for 300 seconds
#   scripts/fuzz.sh 60 url_fuzz  only the named targets
# New inputs go to build-fuzz/corpus/<target>/, crashes to build-fuzz/crashes/.
# An input that crashed a target, once fixed, is kept in tests/fuzz/corpus/<target>/,
# which every run replays first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(url_fuzz url_pattern_fuzz bridge_message_fuzz local_scheme_fuzz)

# Longest input each target is given: the bridge's must reach nesting deeper
# than its limit and long request texts, the local scheme's whole pages and
# policies; addresses and patterns are short.
max_len_of() {
  case "$1" in
    bridge_message_fuzz) echo 65536 ;;
    local_scheme_fuzz) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

build_dir=${BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build_dir" -j "${JOBS:-4}" --target "${targets[@]}"

mkdir -p "$build_dir/crashes"
failed=0
for target in "${targets[@]}"; do
  echo "== $target for ${seconds}s"
  corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$(max_len_of "$target")" \
    -artifact_prefix="$build_dir/crashes/$target-" "$corpus" "tests/fuzz/corpus/$target" || failed=1
done
exit $failed
