#!/usr/bin/env bash
# Wake-ups of a Tarnpost resting in the notification area: the program is started as at log-in
# (--autostart, so its window stays hidden) on a private Xvfb with an XEmbed panel (trayer), a private
# session bus and the stand-in service; once it has settled, the context switches of all its threads are
# read from /proc before and after 20 seconds. Each is one wake-up of a thread. Target: at most 5.
#   bench/tray/count-wakeups.sh [BUILD_DIR]     (default: build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
exe="$build/app/tarnpost"
server="$build/devserver/tarnpost-devserver"
setup="$build/devserver/tarnpost-demo-setup"
for file in "$exe" "$server" "$setup"; do
  [ -x "$file" ] || { echo "missing $file: build first (scripts/build.sh)" >&2; exit 2; }
done
for tool in Xvfb trayer dbus-daemon xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/deps.sh" >&2; exit 2; }
done
seconds=20
target=5

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The stand-in with an account of 1,000 addresses, so the menu cache is filled as for a real user.
account=rest@beispiel.example
password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
printf '%s\n' "$password" | "$server" --data "$work/service" --set-password "$account" - >/dev/null
"$server" --data "$work/service" --fill "$account" 1000 >/dev/null
printf '%s\n' "$password" | XDG_CONFIG_HOME="$work/config" "$setup" "$account" >/dev/null
"$server" --data "$work/service" --listen 127.0.0.1:0 >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in did not start" >&2; cat "$work/server.log" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
dbus-daemon --session --nofork --print-address=4 4>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
trayer --edge top --align left --widthtype request --height 24 --SetDockType false >/dev/null 2>&1 &
pids+=($!)
sleep 1

export QT_QPA_PLATFORM=xcb TARNPOST_SERVICE="http://127.0.0.1:$port"
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
"$exe" --autostart >"$work/app.out" 2>"$work/app.err" &
app=$!
pids+=("$app")
# Start-up, the icon's docking and the menu list of the log-in start come first.
sleep 8
kill -0 "$app" 2>/dev/null || { echo "Tarnpost ended early:" >&2; cat "$work/app.err" >&2; exit 1; }
if xdotool search --onlyvisible --name '^Tarnpost' >/dev/null 2>&1; then
  echo "note: the window is shown (no notification area?); the figure is not that of a resting program" >&2
fi

switches() {
  local total=0 task
  for task in /proc/"$app"/task/*; do
    total=$((total + $(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s }' "$task/status")))
  done
  echo "$total"
}
threads=$(ls /proc/"$app"/task | wc -l)
before=$(switches)
sleep "$seconds"
after=$(switches)
wakeups=$((after - before))
verdict=met
[ "$wakeups" -le "$target" ] || verdict="NOT met"
echo "Wake-ups of the resting program over ${seconds} s: $wakeups ($threads threads; target at most $target: $verdict)"
