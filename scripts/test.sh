#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: in a normal build and in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Any failure fails the command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# Everything the end-to-end tests need is installed now: one that skips fails instead.
export TARNPOST_REQUIRE_E2E=1

status=0
for kind in normal asan; do
  echo "=== $kind build"
  "$root/scripts/build.sh" "$kind"
  dir="$root/build"; [ "$kind" = asan ] && dir="$root/build-asan"
  echo "=== $kind tests"
  ctest --test-dir "$dir" --output-on-failure -j 2 || status=1
  if [ "$kind" = normal ]; then
    echo "=== package check"
    "$root/scripts/package-check.sh" "$dir" || status=1
  fi
done
exit $status
