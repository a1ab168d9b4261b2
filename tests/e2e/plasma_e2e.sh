#!/bin/sh
# The global keys end to end on KDE Plasma 5.27, every part real and started here on a private session bus
# and runtime folder: KWin (kwin_wayland --virtual, no screen, QPainter compositing) with its own
# kglobalaccel, xdg-desktop-portal with xdg-desktop-portal-kde, and the program (plasma_e2e_program, the
# program as main() wires it) started hidden as at log-in with two keys in its settings file.
#   The keys reach KWin (kglobalaccel lists them under the component "tarnpost"), without System Settings
#   being opened (no BindShortcuts); the options page shows both as confirmed; the settings file keeps the
#   user's keys and records what the desktop answered; with another program's window focused, the key
#   "Adresse wählen" (pressed through kglobalaccel's invokeShortcut, as KWin 5.27 has no virtual keyboard)
#   opens the picker focused; with the foreign window focused again, the key "Neue Adresse anlegen und
#   kopieren" makes an address at the stand-in service (logged in to its demo account) and leaves it on the
#   Wayland clipboard (set by wl-copy, read with wl-paste) while the foreign window keeps the focus; a second
#   start finds the keys confirmed again, still without asking.
# Usage: plasma_e2e.sh <plasma_e2e_program> <tarnpost-devserver> <tarnpost-demo-setup>. Exits 77 (skipped)
# when Plasma cannot run here, 1 when TARNPOST_REQUIRE_E2E is set.
set -u
. "$(dirname "$0")/../support/skip.sh"
program=$1
server=$2
setup=$3
kwin=/usr/bin/kwin_wayland
portal=/usr/libexec/xdg-desktop-portal
backend=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
for tool in "$kwin" "$portal" "$backend" dbus-daemon gdbus wl-copy wl-paste python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

desktop=KDE
spawn_env=KWIN_COMPOSE=Q
. "$(dirname "$0")/../support/waylandsession.sh"

fail() {
    echo "FAIL: $*"
    for log in out foreign refocused kwin backend portal; do
        echo "--- $log"; tail -n 30 "$work/$log.log" 2>/dev/null
    done
    echo "--- stand-in"; tail -n 20 "$work/service/log" 2>/dev/null
    echo "--- settings"; cat "$run/config/Orvikon Software/Tarnpost.conf" 2>/dev/null
    exit 1
}

printed() { [ "$(grep -c -- "$2" "$work/$1.log" 2>/dev/null)" -ge "${3:-1}" ]; }
last_focus() { grep '^focus ' "$work/$1.log" 2>/dev/null | tail -n 1 | cut -c7-; }
focused() { [ "$(last_focus "$1")" = "$2" ]; }
call() { session gdbus call --session "$@"; }

# Nothing is started on demand on this bus (the portal would start its document portal and permission
# store, which outlive the bus): every service here is started by this script and ends with it.
spawn dbus dbus-daemon --config-file="$(cd "$(dirname "$0")/../support" && pwd)/session-bus.conf" --nofork \
    --address="unix:path=$run/bus"
wait_until test -S "$run/bus" || skip "the session bus did not start"

# KWin refuses to start with the file capability its package gives it (CAP_SYS_RESOURCE) where the process
# may not have it, as in a container: a copy without the capability runs.
cp "$kwin" "$work/kwin_wayland" || fail "cannot copy $kwin"
spawn kwin "$work/kwin_wayland" --virtual --no-lockscreen --socket "$display" --width 1024 --height 768
kwin_up() { test -S "$run/$display" && call --dest org.kde.kglobalaccel --object-path /kglobalaccel \
    --method org.kde.KGlobalAccel.allMainComponents >/dev/null 2>&1; }
wait_until kwin_up || { tail -n 20 "$work/kwin.log"; skip "KWin did not start"; }

# The portal's KDE backend first, so that the portal finds its GlobalShortcuts at its start.
spawn backend "$backend"
has_name() { call --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
wait_until has_name org.freedesktop.impl.portal.desktop.kde || fail "xdg-desktop-portal-kde did not start"
spawn portal "$portal"
portal_up() { call --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.portal.GlobalShortcuts version >/dev/null 2>&1; }
wait_until portal_up || fail "xdg-desktop-portal offers no GlobalShortcuts"

# The stand-in service with the demo account, on a free loopback port.
. "$(dirname "$0")/../support/standin.sh"
start_standin "$server"

# The user's keys, set on an earlier day; no desktop has answered for them yet. Logged in to the demo account.
mkdir -p "$run/config/Orvikon Software"
conf="$run/config/Orvikon Software/Tarnpost.conf"
printf '[Tarnpost]\nPickerKey=Ctrl+Alt+A\nNewAddressKey=Meta+Shift+N\n' >"$conf"
printf '%s\n' "$password" | session "$setup" demo@beispiel.example >/dev/null || fail "the client's settings could not be made"

# A copy the session can run wherever the build tree lies.
cp "$program" "$work/program" && chmod 755 "$work/program" || fail "cannot copy the program"
start_program() {
    spawn out "$work/program"
    tarnpost=$!
}
start_program
wait_until printed out '^confirmed pick-address bestätigt$' || fail "the options page shows no confirmation of Ctrl+Alt+A"
wait_until printed out '^confirmed new-address bestätigt$' || fail "the options page shows no confirmation of Meta+Shift+N"

keys=$(call --dest org.kde.kglobalaccel --object-path /component/tarnpost \
    --method org.kde.kglobalaccel.Component.allShortcutInfos 2>&1)
echo "$keys" | grep -q "'pick-address'" && echo "$keys" | grep -q "'new-address'" ||
    fail "kglobalaccel holds no keys of the program: $keys"
grep -q '^PickerKey=Ctrl+Alt+A$' "$conf" && grep -q '^NewAddressKey=Meta+Shift+N$' "$conf" ||
    fail "the settings file lost the user's keys"
wait_until grep -q '^GlobalKeysAnswered=' "$conf" || fail "what the desktop answered was not recorded"
grep -q 'BindShortcuts called' "$work/backend.log" && fail "the desktop was asked with BindShortcuts (System Settings)"

# Another program has the focus, as it has when a global key is meant.
spawn foreign "$work/program" --foreign
wait_until focused foreign 'Fremdes Fenster' || fail "the foreign window did not get the focus"

press() {
    call --dest org.kde.kglobalaccel --object-path /component/tarnpost \
        --method org.kde.kglobalaccel.Component.invokeShortcut "$1" >/dev/null || fail "kglobalaccel did not take $1"
}
press pick-address
wait_until focused out 'Adresse wählen' || fail "the key did not open the picker focused"
wait_until focused foreign '-' || fail "the foreign window kept the focus"

# "Neue Adresse anlegen und kopieren" with a foreign window focused (a new one, which takes the focus from
# the picker): the new address, one the stand-in now lists, is on the clipboard, and the focus stays.
spawn refocused "$work/program" --foreign
wait_until focused refocused 'Fremdes Fenster' || fail "the second foreign window did not get the focus"
printf 'vorher' | session wl-copy || fail "wl-copy could not set the clipboard"
clipboard() { session timeout 5 wl-paste --no-newline 2>/dev/null; }
clipboard_is_new_address() {
    clip=$(clipboard)
    [ "$clip" != vorher ] && printf '%s' "$clip" | grep -Eq '^[a-z0-9._-]+@[a-z0-9.-]+$'
}
listed() {
    python3 - "$work/service/tarnpost.sqlite" "${1%@*}" "${1#*@}" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
sys.exit(0 if db.execute("SELECT 1 FROM addresses WHERE local_part = ? AND domain = ?",
                         (sys.argv[2], sys.argv[3])).fetchone() else 1)
PY
}
press new-address
wait_until clipboard_is_new_address || fail "the key left '$(clipboard)' on the clipboard"
address=$(clipboard)
case "${address#*@}" in
tarnpost.example | tarnmail.example | spamfrei.example | decknamen.example | wegwerfpost.example | postschutz.example) ;;
*) fail "$address is on none of the service's domains" ;;
esac
listed "$address" || fail "the stand-in does not list $address"
sleep 0.5
focused refocused 'Fremdes Fenster' || fail "the foreign window lost the focus to the key"
focused out '-' || fail "a window of the program took the focus: $(last_focus out)"

# A second start: the keys are the ones the desktop answered for, and it is not asked again.
kill "$tarnpost"
wait "$tarnpost" 2>/dev/null
start_program
wait_until printed out '^confirmed pick-address bestätigt$' 2 || fail "the second start shows no confirmation"
grep -q 'BindShortcuts called' "$work/backend.log" && fail "the second start asked the desktop again"
grep -q '^PickerKey=Ctrl+Alt+A$' "$conf" || fail "the second start lost the user's key"

echo "PASS"
exit 0
