#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tarnpost against the local stand-in service, logged in to a
# demo account. Without a display the program runs under Xvfb; a screenshot of its window is saved and its
# path printed.
#
# The demo keeps everything in ~/.local/share/tarnpost-demo, kept between runs: service/ holds the stand-in's
# data (database, outbox.mbox with the mails it "sent", devserver.log), config/ the client's settings, cache/
# its cached address list and expiry dates and data/ its purpose notes, so the user's real Tarnpost settings,
# tray menu, reminders and notes are never touched. Ending the client ends the stand-in.
#
# TARNPOST_DEMO_BUILD names a build folder whose programs to run as they are, without installing or building
# (for the test of this script).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARNPOST_DEMO_BUILD:-}"
if [ -z "$build" ]; then
  "$root/scripts/deps.sh"
  "$root/scripts/build.sh" normal
  build="$root/build"
fi

exe="$build/app/tarnpost"
server="$build/devserver/tarnpost-devserver"
setup="$build/devserver/tarnpost-demo-setup"
demo="$HOME/.local/share/tarnpost-demo"
data="$demo/service"
account=demo@beispiel.example

mkdir -p "$data" "$demo/config" "$demo/cache" "$demo/data"
chmod 700 "$demo"
# The client's folders, for the setup below and the client itself.
export XDG_CONFIG_HOME="$demo/config" XDG_CACHE_HOME="$demo/cache" XDG_DATA_HOME="$demo/data"

# The demo account (created once, then left as the user changed it) and a new random password for this
# run, handed to both sides on standard input only.
"$server" --data "$data" --seed-demo
password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
printf '%s\n' "$password" | "$server" --data "$data" --set-password "$account" -
printf '%s\n' "$password" | "$setup" "$account"
unset password

app_pid=
xvfb_pid=
server_pid=
cleanup() {
  for pid in $app_pid $xvfb_pid $server_pid; do
    kill "$pid" 2>/dev/null || true
  done
  if [ -n "$server_pid" ]; then wait "$server_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# Loopback only, on a free port.
"$server" --data "$data" --listen 127.0.0.1:0 >"$data/devserver.out" 2>>"$data/devserver.log" &
server_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$data/devserver.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The stand-in service did not start; see $data/devserver.log" >&2
  exit 1
fi
export TARNPOST_SERVICE="http://127.0.0.1:$port"
echo "Stand-in service on $TARNPOST_SERVICE (account $account; data, outbox and log in $data)"

if [ -n "${DISPLAY:-}" ]; then
  "$exe" "$@"
  exit $?
fi

shot="$build/screenshot.png"
# A free display number, picked by the X server and told on its standard output.
numbers=$(mktemp)
Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset >"$numbers" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$numbers" ] && break
  sleep 0.1
done
display=":$(head -1 "$numbers")"
rm -f "$numbers"
DISPLAY="$display" "$exe" "$@" &
app_pid=$!
sleep 4
DISPLAY="$display" import -window root "$shot"
echo "No display found: Tarnpost ran under Xvfb; screenshot of its window saved to $shot"
