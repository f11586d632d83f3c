#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# while from its seed corpus. Not part of CI: run by hand.
#   scripts/fuzz.sh              every target for 30 seconds
#   scripts/fuzz.sh 300          every target for 300 seconds
#   scripts/fuzz.sh 60 url_fuzz  only the named targets
# New inputs go to build-fuzz/corpus/<target>/, crashes to build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(url_fuzz url_pattern_fuzz bridge_message_fuzz local_scheme_fuzz)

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
  # The bridge logs every dropped message on standard error, so its standard
  # error is closed; libFuzzer's and the sanitizers' reports still show.
  quiet=()
  [ "$target" != bridge_message_fuzz ] || quiet=(-close_fd_mask=2)
  "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" "${quiet[@]}" \
    -artifact_prefix="$build_dir/crashes/$target-" "$corpus" "tests/fuzz/corpus/$target" || failed=1
done
exit $failed
