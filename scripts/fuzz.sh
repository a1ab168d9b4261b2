#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (in build-fuzz/) and runs each of them for a number of seconds.
#   scripts/fuzz.sh          -> 60 seconds per target
#   scripts/fuzz.sh 300      -> 300 seconds per target
# Inputs found are kept in build-fuzz/corpus/<target>/, crashing inputs in build-fuzz/artifacts/<target>/;
# rerun one with: build-fuzz/fuzz/<target> build-fuzz/artifacts/<target>/crash-...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir="$root/build-fuzz"
targets=(fuzz_textutil)

"$root/scripts/deps.sh"
CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTARNPOST_FUZZ=ON -DTARNPOST_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j 2 --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  artifacts="$dir/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  dict=()
  [ -f "$root/fuzz/${target#fuzz_}.dict" ] && dict=(-dict="$root/fuzz/${target#fuzz_}.dict")
  echo "=== $target for ${seconds}s"
  UBSAN_OPTIONS=print_stacktrace=1 "$dir/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" \
      -max_len=4096 -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" || status=1
done
exit $status
