#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarnpost.
# Without a display the program runs under Xvfb; a screenshot of its window is saved and its path printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" normal

exe="$root/build/app/tarnpost"

if [ -n "${DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi

shot="$root/build/screenshot.png"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $app_pid $xvfb_pid 2>/dev/null || true' EXIT
sleep 1
DISPLAY="$display" "$exe" "$@" &
app_pid=$!
sleep 4
DISPLAY="$display" import -window root "$shot"
echo "No display found: Tarnpost ran under Xvfb; screenshot of its window saved to $shot"
