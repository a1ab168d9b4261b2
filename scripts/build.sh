#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh            -> build/       (normal build)
#   scripts/build.sh asan       -> build-asan/  (AddressSanitizer + UndefinedBehaviorSanitizer)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-normal}

# Both kinds fail on a compiler warning, so the builds the tests run from hold the line.
case "$kind" in
  normal) dir="$root/build"; extra=(-DTARNPOST_WERROR=ON) ;;
  asan)   dir="$root/build-asan"; extra=(-DTARNPOST_WERROR=ON -DTARNPOST_SANITIZE=ON -DTARNPOST_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac

# ccache keeps compiled objects across build trees and clean clones on the same machine; the base
# folder makes its hashes independent of where the clone lives.
if command -v ccache >/dev/null; then
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi

cmake -S "$root" -B "$dir" -G Ninja "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
