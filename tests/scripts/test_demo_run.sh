#!/usr/bin/env bash
# A run of scripts/run.sh leaves the user's real Tarnpost folders alone: the settings, the cached address
# list with the expiry dates, and the purpose notes. The home folder is a temporary one holding a real
# user's files; the demo's settings file starts out as an earlier version left it (the cached list, the
# expiry dates and the notes inside it), so the demo's client moves all three into files at its start, and
# those files must land in the demo's own folder. Without a display the script runs the client under Xvfb.
# Usage: test_demo_run.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

real_config="$home/.config/Orvikon Software"
real_cache="$home/.cache/Orvikon Software/Tarnpost"
real_data="$home/.local/share/Orvikon Software/Tarnpost"
mkdir -p "$real_config" "$real_cache" "$real_data"
printf '[Tarnpost]\nUser=anna@beispiel.example\n' >"$real_config/Tarnpost.conf"
printf 'real-menu-cache' >"$real_cache/menu-cache"
printf 'real-expiry-dates' >"$real_cache/expiry-dates"
printf 'real-purpose-notes' >"$real_data/purpose-notes"
demo="$home/.local/share/tarnpost-demo"
mkdir -p "$demo/config/Orvikon Software"
printf '[Tarnpost]\nLocal4PUM=demo-menu-cache\nLocal4Exp=demo-expiry-dates\nVZ=demo-purpose-notes\n' \
  >"$demo/config/Orvikon Software/Tarnpost.conf"

# Every name of the program's outside the demo's folder (the user's Tarnpost folders, and any other place
# named after it) with its kind, size and time of change, and every such file's content. What the desktop's
# own services leave in the home (the session bus starts some) is theirs.
snapshot() {
  cd "$home"
  find . -path ./.local/share/tarnpost-demo -prune -o \( -ipath '*orvikon*' -o -ipath '*tarnpost*' \) \
    -printf '%p %y %s %T@\n' | sort
  find . -path ./.local/share/tarnpost-demo -prune -o \( -ipath '*orvikon*' -o -ipath '*tarnpost*' \) -type f \
    -print0 | sort -z | xargs -0 -r sha256sum
}
before=$(snapshot)

# What a user's log-in session has (a session bus, here one that starts no services, and a runtime folder of
# its own), but no display (the script starts Xvfb) and no XDG folders set.
session=$(mktemp -d)
cat >"$session/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=$session</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
CONF
dbus-daemon --config-file="$session/bus.conf" --nofork --nopidfile --print-address=1 >"$session/address" &
bus_pid=$!
trap 'kill "$bus_pid" 2>/dev/null; rm -rf "$home" "$session"' EXIT
for _ in $(seq 1 50); do
  [ -s "$session/address" ] && break
  sleep 0.1
done
mkdir -m 700 "$session/run"
env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$session/run" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
  DBUS_SESSION_BUS_ADDRESS="$(head -1 "$session/address")" TARNPOST_DEMO_BUILD="$build_dir" \
  bash "$source_dir/scripts/run.sh" >"$session/log" 2>&1 || { cat "$session/log" >&2; fail "scripts/run.sh failed"; }
cat "$session/log"

after=$(snapshot)
[ "$before" = "$after" ] || {
  diff <(echo "$before") <(echo "$after") >&2 || true
  fail "the run changed the user's own folders"
}

# The demo's client did write its files, into the demo's folder.
for f in "cache/Orvikon Software/Tarnpost/menu-cache:demo-menu-cache" \
  "cache/Orvikon Software/Tarnpost/expiry-dates:demo-expiry-dates" \
  "data/Orvikon Software/Tarnpost/purpose-notes:demo-purpose-notes"; do
  file="$demo/${f%%:*}"
  [ "$(cat "$file" 2>/dev/null)" = "${f##*:}" ] || fail "$file does not hold ${f##*:}"
done
grep -q '^User=demo@beispiel.example' "$demo/config/Orvikon Software/Tarnpost.conf" || fail "the demo's settings file lacks the account"
echo "PASS"
