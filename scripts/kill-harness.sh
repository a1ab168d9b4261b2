#!/usr/bin/env bash
# Kills the program's writing code (tests/reliability/write_driver) with SIGKILL at random moments while it
# writes its real files in a temporary home, and checks after each kill that every file parses and holds
# either its old or its new content and that the next start reads them. Every 50 kills it starts again from
# the files an earlier version left (the cached list and the notes still in the settings file), so the kills
# also hit the first start's move into the files of their own. Then a full disk (a small tmpfs) and a
# read-only folder for each file: told once, nothing lost, everything written once space is back.
#
#   scripts/kill-harness.sh [KILLS] [DRIVER]     (default 1000 kills, build/tests/reliability/write_driver)
#
# The full disk and the read-only folders use mounts and need root; without it the read-only folders are
# made with chmod and the full disk is left out (said so). Exit 0 when everything held, 1 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-1000}
driver=${2:-$root/build/tests/reliability/write_driver}
[ -x "$driver" ] || { echo "kill-harness: $driver is not built (scripts/build.sh)" >&2; exit 2; }

work=$(mktemp -d /tmp/tarnpost-kill.XXXXXX)
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || true; done
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

home=$work/home
export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data
export TARNPOST_EXPORT_DIR=$home/export
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
settings_dir="$XDG_CONFIG_HOME/Orvikon Software"
cache_dir="$XDG_CACHE_HOME/Orvikon Software/Tarnpost"
data_dir="$XDG_DATA_HOME/Orvikon Software/Tarnpost"
autostart_dir=$XDG_CONFIG_HOME/autostart

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A home as an earlier version left it, at generation 0.
fresh_home() {
  rm -rf "$home"/*
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$TARNPOST_EXPORT_DIR" "$autostart_dir"
  "$driver" seed-old >/dev/null || { echo "kill-harness: seed-old failed" >&2; exit 2; }
}

# Milliseconds as a sleep argument.
pause() { sleep "$(printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)))"; }

# --- kills -------------------------------------------------------------------------------------------------
mkdir -p "$home"
fresh_home
generation=0
in_write=0 in_start=0 fresh=1 told=0
started=$SECONDS
for ((k = 1; k <= kills; k++)); do
  if ((k % 50 == 0)); then fresh_home; generation=0; fresh=$((fresh + 1)); fi
  out=$work/out
  "$driver" write 30 >"$out" 2>&1 &
  pid=$!
  if ((RANDOM % 4 == 0)); then
    # Anywhere from the start on: the reading and the move of old data at the start.
    pause $((RANDOM % 400))
    in_start=$((in_start + 1))
  else
    for ((w = 0; w < 1000; w++)); do grep -q '^writing' "$out" 2>/dev/null && break; sleep 0.01; done
    pause $((RANDOM % 80))
    in_write=$((in_write + 1))
  fi
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if grep -q '^broken' "$out"; then fail "kill $k: the start before found $(grep '^broken' "$out")"; fi
  if grep -q '^told' "$out"; then told=$((told + 1)); fi
  if ! line=$("$driver" check 2>&1); then
    fail "after kill $k: $line"
    fresh_home; generation=0
    continue
  fi
  now=${line##* }
  if ((now < generation)); then fail "after kill $k: generation $now after $generation (a write went back)"; fi
  generation=$now
done
stray=$(find "$home" -type f | grep -v -e '/Tarnpost.conf$' -e '/menu-cache$' -e '/expiry-dates$' \
  -e '/purpose-notes$' -e '/adressen.csv$' -e '/tarnpost.desktop$' | wc -l || true)
echo "kills: $kills ($in_write while writing, $in_start from the start on; $fresh fresh homes of an earlier version)"
echo "broken or mixed files after a kill: $failures; problems told while the disk was fine: $told"
echo "files left beside the program's own (temporary files of a killed write): $stray"
find "$home" -type f | grep -v -e '/Tarnpost.conf$' -e '/menu-cache$' -e '/expiry-dates$' \
  -e '/purpose-notes$' -e '/adressen.csv$' -e '/tarnpost.desktop$' | sed 's/^/  /' | head -5 || true
echo "time: $((SECONDS - started)) s"
((told == 0)) || fail "a problem was told with a working disk"

# --- full disk and read-only folders -----------------------------------------------------------------------
is_root=0; [ "$(id -u)" -eq 0 ] && is_root=1

# blocked CASE BLOCK-COMMAND FREE-COMMAND EXPECTED-FILE...: the driver writes while blocked, is told once per
# file, and writes everything once freed. A file in maybe_told may be told or not.
maybe_told=""
blocked() {
  local name=$1 block=$2 free=$3; shift 3
  local before after log=$work/blocked.log
  before=$("$driver" check) || { fail "$name: broken before"; return; }
  before=${before##* }
  coproc DRIVER { "$driver" blocked 2>&1; }
  # Kept in variables of their own: bash unsets the coprocess's once it has ended.
  local pid=$DRIVER_PID in to line
  exec {in}<&"${DRIVER[0]}" {to}>&"${DRIVER[1]}"
  : >"$log"
  read -r -t 30 line <&"$in" || true
  [ "$line" = ready ] || { fail "$name: driver not ready ($line)"; return; }
  eval "$block" || fail "$name: could not block ($block)"
  echo block >&"$to"
  while read -r -t 60 line <&"$in"; do echo "$line" >>"$log"; [[ $line == "blocked done"* ]] && break; done
  eval "$free" || fail "$name: could not free ($free)"
  echo free >&"$to"
  while read -r -t 60 line <&"$in"; do echo "$line" >>"$log"; done
  wait "$pid" && rc=0 || rc=$?
  exec {in}<&- {to}>&-
  ((rc == 0)) || fail "$name: driver exit $rc: $(tr '\n' '|' <"$log")"
  for file in "$@"; do
    [ "$(grep -cxF "told $file" "$log")" -ge 1 ] || fail "$name: not told about $file"
  done
  local extra
  extra=$(grep '^told /' "$log" | sort -u | while read -r _ f; do
    found=0; for file in "$@" $maybe_told; do [ "$f" = "$file" ] && found=1; done; ((found)) || echo "$f"; done)
  [ -z "$extra" ] || fail "$name: told about files it could write: $extra"
  after=$("$driver" check) || { fail "$name: broken after: $after"; return; }
  after=${after##* }
  ((after == before + 3)) || fail "$name: generation $after on disk, $((before + 3)) written"
  echo "$name: told $(grep -c '^told' "$log") time(s) for ${#@} file(s), nothing lost, all written once freed"
}

settings_file="$settings_dir/Tarnpost.conf"
csv_file=$TARNPOST_EXPORT_DIR/adressen.csv
entry_file=$autostart_dir/tarnpost.desktop

read_only() {
  if ((is_root)); then
    echo "mount --bind '$1' '$1' && mount -o remount,bind,ro '$1'"
  else
    echo "chmod a-w '$1'"
  fi
}
writable() {
  if ((is_root)); then echo "umount '$1'"; else echo "chmod u+w '$1'"; fi
}

# Root passes over file modes, so as root a folder is made read-only by a read-only bind mount; where mounts
# are not permitted (a container without the right), the read-only folders are left out.
can_block=1
if ((is_root)); then
  probe=$work/probe
  mkdir -p "$probe"
  if mount --bind "$probe" "$probe" 2>/dev/null; then umount "$probe"; else can_block=0; fi
fi

fresh_home
"$driver" check >/dev/null
if ((!can_block)); then
  echo "read-only folders: left out (running as root where mounts are not permitted)"
else
blocked "read-only settings folder" "$(read_only "$settings_dir")" "$(writable "$settings_dir")" "$settings_file"
blocked "read-only cache folder" "$(read_only "$cache_dir")" "$(writable "$cache_dir")" \
  "$cache_dir/menu-cache" "$cache_dir/expiry-dates"
blocked "read-only data folder" "$(read_only "$data_dir")" "$(writable "$data_dir")" "$data_dir/purpose-notes"
blocked "read-only export folder" "$(read_only "$TARNPOST_EXPORT_DIR")" "$(writable "$TARNPOST_EXPORT_DIR")" "$csv_file"
blocked "read-only autostart folder" "$(read_only "$autostart_dir")" "$(writable "$autostart_dir")" "$entry_file"
fi

if ((is_root)) && mount -t tmpfs -o size=2m tmpfs "$home" 2>/dev/null; then
  mounted+=("$home")
  fresh_home
  "$driver" check >/dev/null
  # Removing the autostart entry needs no space and frees a little, which its next write may take.
  maybe_told=$entry_file
  blocked "full disk" "dd if=/dev/zero of='$home/filler' bs=64k 2>/dev/null || true" "rm -f '$home/filler'" \
    "$settings_file" "$cache_dir/menu-cache" "$cache_dir/expiry-dates" "$data_dir/purpose-notes" "$csv_file"
else
  echo "full disk: left out (mounting a tmpfs needs root)"
fi

echo "failures: $failures"
((failures == 0))
