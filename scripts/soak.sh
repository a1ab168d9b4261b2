#!/usr/bin/env bash
# A long day: the whole program (tests/reliability/soak_program, best from the sanitizer build) driven by
# random user actions against the stand-in with its misbehaving front (a third of the requests meet a
# random fault), for SECONDS. Prints what was done and met, and fails on a crash, a sanitizer report, a
# file descriptor left open, a timer running while the window is hidden, or a resident memory growth of
# more than 1 MiB per 10,000 list refreshes.
#
#   scripts/soak.sh [SECONDS] [BUILD-DIR] [SEED]     (default 600 s, build-asan/)
#
# TARNPOST_SOAK_FAULTS sets the share of requests with a fault in percent (default 33);
# TARNPOST_SOAK_ACTIONS=lists makes every action a list refresh (see soak_program.cpp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=${2:-$root/build-asan}
seed=${3:-$RANDOM$RANDOM}
program=$build/tests/reliability/soak_program
server=$build/devserver/tarnpost-devserver
for f in "$program" "$server"; do
  [ -x "$f" ] || { echo "soak: $f is not built (scripts/build.sh asan)" >&2; exit 2; }
done
for tool in Xvfb trayer; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing (scripts/deps.sh)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/tarnpost-soak.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

user=demo@beispiel.example
password=Soak-$RANDOM-$RANDOM
"$server" --data "$work/service" --seed-demo --set-password "$user" "$password" --fill "$user" 300 >/dev/null
"$server" --data "$work/service" --listen 127.0.0.1:0 --faults "random:${TARNPOST_SOAK_FAULTS:-33}:$seed" \
  >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
for ((i = 0; i < 200; i++)); do grep -q listening "$work/server.out" 2>/dev/null && break; sleep 0.05; done
url=$(grep -o 'http://[0-9.:]*' "$work/server.out") || { echo "soak: the stand-in did not start" >&2; exit 2; }

# A private X server on a free display with an XEmbed notification area, so the window can hide as on a
# desktop; the program's D-Bus is a private bus of its own (see soak_program.cpp).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "soak: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n 1 "$work/display")"
DBUS_SESSION_BUS_ADDRESS=disabled: trayer --edge top --align left --widthtype request --height 24 \
  --SetDockType false >/dev/null 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache
export XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/run
export QT_QPA_PLATFORM=xcb TARNPOST_SERVICE=$url
# A silent or trickling reply is given up within seconds rather than minutes.
export TARNPOST_TEST_TRANSFER_BOUNDS=idle=2000,deadline=6000
# A small quarantine, so that resident memory shows the program's own use rather than freed blocks held back.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:exitcode=23:quarantine_size_mb=8
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1

echo "soak: $seconds s against $url, seed $seed"
set +e
timeout --signal=KILL $((seconds + 300)) "$program" "$seconds" "$user" "$password" "$seed" \
  >"$work/soak.out" 2>"$work/soak.err"
rc=$?
set -e

value() { grep "^$1 " "$work/soak.out" | tail -1 | cut -d' ' -f2- || true; }
actions=$(value actions); boxes=$(value boxes); refreshes=$(value list-refreshes); wakes=$(value wakes)
read -r rss_start rss_end _ rss_actions _ <<<"$(value rss-kib)"
read -r fds_start fds_end <<<"$(value fds)"
timers=$(value timers-hidden)
faulty=$(grep -c ' fault [a-z0-9]*$' "$work/server.log" || true)
passed=$(grep -c ' fault pass$' "$work/server.log" || true)
sanitizer=$(grep -cE 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' "$work/soak.err" || true)
crashes=0
if ((rc != 0)) || [ -z "$actions" ]; then crashes=1; fi

# List refreshes the stand-in answered (the busy check refuses the rest while a request runs).
lists=$(grep -c '&list&' "$work/server.log" || true)
echo "actions done: ${actions:-?} (list refreshes asked ${refreshes:-?}, answered $lists; suspend and wake ${wakes:-?})"
# "close" is a valid reply ended by closing the connection, not a fault.
closed=$(grep -c ' fault close$' "$work/server.log" || true)
echo "requests: $faulty, faults met: $((faulty - passed - closed)) ($(grep -o ' fault [a-z0-9]*$' "$work/server.log" |
  grep -v -e pass -e close | sort | uniq -c | awk '{printf "%s %s, ", $3, $1}' | sed 's/, $//'); valid replies ended by close: $closed)"
echo "message boxes answered: ${boxes:-?}"
echo "crashes: $crashes (exit code $rc)"
echo "sanitizer reports: $sanitizer"
growth="?"
if [ -n "${rss_start:-}" ] && [ -n "${rss_actions:-}" ] && ((rss_actions > 0)); then
  growth=$(((rss_end - rss_start) * 1000 / rss_actions))
fi
per_lists="?"
if [ -n "${rss_start:-}" ] && ((lists > 0)); then per_lists=$(((rss_end - rss_start) * 10000 / lists)); fi
echo "resident memory: ${rss_start:-?} KiB after the warm-up, ${rss_end:-?} KiB at the end; ${growth} KiB per 1,000 actions, ${per_lists} KiB per 10,000 answered list refreshes"
echo "open file descriptors: ${fds_start:-?} after the warm-up, ${fds_end:-?} at the end"
echo "timers running while hidden at the end: ${timers:-?}"

failed=0
((crashes == 0)) || {
  echo "FAIL: the program crashed or did not finish"
  tail -5 "$work/soak.out"
  grep -v -e 'does not support' -e 'systemTrayWindowChanged' "$work/soak.err" | tail -30
  failed=1
}
((sanitizer == 0)) || { echo "FAIL: sanitizer reports"; grep -A30 -E 'ERROR: |runtime error:' "$work/soak.err" | head -80; failed=1; }
[ "${fds_start:-x}" = "${fds_end:-y}" ] || { echo "FAIL: open file descriptors differ"; failed=1; }
[ "${timers:-x}" = 0 ] || { echo "FAIL: timers run while hidden"; grep '^timer running' "$work/soak.out"; failed=1; }
# More than 1 MiB per 10,000 list refreshes counts as a leak; judged on runs long enough to tell.
if [ -n "${rss_start:-}" ] && ((lists >= 1000)); then
  limit=$((1024 * lists / 10000))
  ((rss_end - rss_start <= limit + 2048)) || { echo "FAIL: memory grew by $((rss_end - rss_start)) KiB"; failed=1; }
fi
exit $failed
