#!/usr/bin/env bash
# Benchmark of the stand-in service: "list" for an account of 1,000 addresses, 20 concurrent connections,
# 10 seconds, measured with wrk. Target: no errors, p99 latency under 20 ms.
#   bench/devserver/run-list-bench.sh [BUILD_DIR]     (default: build/)
# Seeds the account in a temporary folder, starts the stand-in on a free loopback port, prints the figures.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
server="$build/devserver/tarnpost-devserver"
[ -x "$server" ] || { echo "missing $server: build first (scripts/build.sh)" >&2; exit 2; }
command -v wrk >/dev/null || { echo "wrk is missing: run scripts/deps.sh" >&2; exit 2; }

constant() { sed -n "s/.*$1 = \"\\(.*\\)\";.*/\\1/p" "$root/service/serviceconstants.h"; }
token=$(constant ClientToken)
marker=$(constant ReplyMarker)
account=bench@beispiel.example
addresses=1000

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
printf '%s\n' "$password" | "$server" --data "$work" --set-password "$account" -
"$server" --data "$work" --fill "$account" "$addresses"

"$server" --data "$work" --listen 127.0.0.1:0 >"$work/stdout" 2>"$work/server.log" &
pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$work/stdout")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in did not start:" >&2; cat "$work/server.log" >&2; exit 1; }

url="http://127.0.0.1:$port/?$token&list&$account&$password&$account"
# One request first: checks the reply and pays the password verification before the measurement.
reply=$(curl -sS "$url")
lines=$(printf '%s' "$reply" | grep -c ';' || true)
[ "$lines" -eq "$addresses" ] || { echo "unexpected reply (${lines} lines): ${reply:0:200}" >&2; exit 1; }
length=$(curl -sS "$url" | wc -c)

echo "stand-in on 127.0.0.1:$port, account with $addresses addresses, reply of $length bytes"
wrk -t1 -c20 -d10s --latency -s "$here/list.lua" "$url" -- "$marker:0:" "$length"
