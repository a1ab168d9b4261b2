#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/fuzz_*.cpp) with clang in build-fuzz/ and runs each for a number of seconds.
#   scripts/fuzz.sh                  -> every target, 60 seconds each
#   scripts/fuzz.sh 300              -> every target, 300 seconds each
#   scripts/fuzz.sh 120 replyparse   -> the named targets only
# Each target starts from its seed corpus fuzz/corpus/<name>/ (never written to); inputs it finds are kept in
# build-fuzz/corpus/<name>/, crashing inputs in build-fuzz/artifacts/<name>/. Rerun one with
#   build-fuzz/fuzz/fuzz_<name> build-fuzz/artifacts/<name>/crash-...
# and add it to fuzz/corpus/<name>/ once fixed, so the corpus test (ctest -R test_fuzz_) keeps it fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
dir="$root/build-fuzz"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in "$root"/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    names+=("${name#fuzz_}")
  done
fi
targets=("${names[@]/#/fuzz_}")

"$root/scripts/deps.sh"
CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTARNPOST_FUZZ=ON -DTARNPOST_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

status=0
for name in "${names[@]}"; do
  corpus="$dir/corpus/$name"
  artifacts="$dir/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  dict=()
  [ -f "$root/fuzz/$name.dict" ] && dict=(-dict="$root/fuzz/$name.dict")
  echo "=== fuzz_$name for ${seconds}s"
  UBSAN_OPTIONS=print_stacktrace=1 "$dir/fuzz/fuzz_$name" "${dict[@]}" -max_total_time="$seconds" \
      -max_len=4096 -timeout=10 -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$corpus" "$root/fuzz/corpus/$name" || status=1
done
exit $status
