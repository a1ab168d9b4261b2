#!/usr/bin/env bash
# Builds and saves a picture of every page of the main window (build/screenshots/page-1.png ... page-7.png),
# taken under Xvfb with example content, for looking at the layout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" normal

exe="$root/build/tests/app/window/tarnpost_screenshots"
out="$root/build/screenshots"
mkdir -p "$out"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done

DISPLAY="$display" QT_QPA_PLATFORM=xcb "$exe" "$out"
echo "Screenshots of every page saved in $out"
