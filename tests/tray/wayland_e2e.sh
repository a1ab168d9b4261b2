#!/bin/sh
# The tray icon and the address picker end to end on a Wayland compositor: sway without a screen (headless
# backend, software rendering) with swaybar as the StatusNotifierItem host, on a private session bus. The
# clicks go over D-Bus as the host sends them (Activate, ContextMenu), keys come from wtype, the clipboard is
# read with wl-paste, and grim takes a picture of the open picker.
#   A left click opens the picker focused and floating (not over the whole screen); typing three letters and
#   Enter puts the address on the Wayland clipboard and closes the picker; a left click on a picker left
#   open behind another window brings it back focused; a right click shows the main window.
# sway refuses to run as root: run as root (as CI does), the compositor and the program run as a system user
# made for this test, with a runtime folder of their own.
# Usage: wayland_e2e.sh <wayland_e2e_program> [picture.png]. Exits 77 (skipped) when sway cannot run here,
# 1 when TARNPOST_REQUIRE_E2E is set.
set -u
. "$(dirname "$0")/../support/skip.sh"
program=$1
picture=${2:-}
for tool in sway swaybar swaymsg wtype wl-paste grim dbus-daemon gdbus setpriv python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        skip "$tool is not installed"
    fi
done

. "$(dirname "$0")/../support/swaysession.sh"

fail() {
    echo "FAIL: $*"
    echo "--- program output"; cat "$work/out"
    echo "--- program errors"; tail -n 40 "$work/err"
    echo "--- sway"; tail -n 20 "$work/sway.log"
    echo "--- windows"; windows
    exit 1
}

printed() { [ "$(grep -c -- "$1" "$work/out")" -ge "${2:-1}" ]; }

# Nothing is started on demand on this bus: a desktop portal started by Qt would outlive the test.
cp "$(dirname "$0")/../support/session-bus.conf" "$work/bus.conf" && chmod 644 "$work/bus.conf"
session dbus-daemon --config-file="$work/bus.conf" --nofork --address="unix:path=$run/bus" >"$work/dbus.log" 2>&1 &
pids="$pids $!"
wait_until test -S "$run/bus" || skip "the session bus did not start"

cat >"$run/sway.config" <<'EOF'
output HEADLESS-1 resolution 1280x800
bar {
    position top
    tray_output *
}
EOF
session env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$run/sway.config" >"$work/sway.log" 2>&1 &
sway=$!
pids="$pids $sway"
sway_up() { ls "$run"/wayland-[0-9] >/dev/null 2>&1 && ls "$run"/sway-ipc.*.sock >/dev/null 2>&1; }
if ! wait_until sway_up; then
    tail -n 20 "$work/sway.log"
    skip "sway did not start"
fi
display=$(basename "$(ls "$run"/wayland-[0-9] | head -n 1)")
swaysock=$(ls "$run"/sway-ipc.*.sock | head -n 1)

# The headless session has no keyboard until wtype makes one, and a client learns of a keyboard that comes
# later only after a round trip: keys wtype types at once may then reach nobody. A virtual keyboard that
# lasts the whole session (a wtype that waits an hour before one Shift press) gives the seat a keyboard from
# the start, as a desktop has.
session_start wtype -s 3600000 -k Shift_L &
pids="$pids $!"
has_keyboard() { session swaymsg -t get_inputs | grep -q '"type": "keyboard"'; }
wait_until has_keyboard || fail "the session's keyboard did not come"


# swaybar's watcher must be there before the program asks for a notification area.
watcher() {
    session gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$@" 2>/dev/null
}
host_registered() { watcher IsStatusNotifierHostRegistered | grep -q true; }
if ! wait_until host_registered; then
    skip "swaybar offers no notification area"
fi

# A copy the session's user can run wherever the build tree lies (a home folder may be closed to others).
cp "$program" "$work/program" && chmod 755 "$work/program" || fail "cannot copy the program"
: >"$work/out"
session "$work/program" >"$work/out" 2>"$work/err" &
pids="$pids $!"
wait_until printed '^icon shown' || fail "the icon did not reach the notification area"
item=$(watcher RegisteredStatusNotifierItems | sed -n "s/.*'\([^']*\)'.*/\1/p" | head -n 1)
[ -n "$item" ] || fail "swaybar does not list the icon"
service=${item%%/*}
path=/${item#*/}

click() { # Activate (left) or ContextMenu (right), at a place on the screen as the host sends it
    session gdbus call --session --dest "$service" --object-path "$path" \
        --method "org.kde.StatusNotifierItem.$1" 1270 10 >/dev/null || fail "the icon did not take $1"
}
picker_line() { windows | grep '^Adresse wählen '; }
focused() { windows | grep -q "^$1 .* focused$"; }

# Left click: the picker, focused, floating at its own size.
click Activate
wait_until printed '^picker shown' || fail "a left click did not open the picker"
wait_until focused 'Adresse wählen' || fail "the picker did not get the focus"
set -- $(picker_line)
width=$4
height=$5
[ "$width" -lt 1000 ] && [ "$height" -lt 700 ] || fail "the picker covers the screen (${width}x${height})"
if [ -n "$picture" ]; then
    sleep 0.3
    session grim "$run/picker.png" && cp "$run/picker.png" "$picture"
fi

# Three letters and Enter: the address on the clipboard, the picker gone.
session wtype bet -k Return
wait_until printed '^chosen beta@b.example$' || fail "typing bet and Enter chose nothing"
wait_until printed '^picker hidden' || fail "the picker did not close"
clip=$(session timeout 5 wl-paste --no-newline 2>/dev/null)
[ "$clip" = "beta@b.example" ] || fail "the Wayland clipboard holds '$clip' instead of 'beta@b.example'"

# A note is found too, with umlauts and "ss" for "ß".
click Activate
wait_until printed '^picker shown' 2 || fail "a second left click did not open the picker"
wait_until focused 'Adresse wählen' || fail "the picker did not get the focus the second time"
session wtype "gärtnerei strass" -k Return
wait_until printed '^chosen beta@b.example$' 2 || fail "the note with ss for ß was not found"

# Right click: the main window, focused, at its own size; no place was forced on it or taken from it.
click ContextMenu
wait_until printed '^window shown' || fail "a right click did not show the main window"
wait_until focused 'Tarnpost Test' || fail "the main window did not get the focus"
set -- $(windows | grep '^Tarnpost Test ')
[ "$5" -lt 700 ] || fail "the main window was stretched over the screen (${4}x${5})"
wait_until printed '^placement left alone' || fail "the program placed the window or stored a place"

# A picker left open behind the window comes back focused on the next left click.
click Activate
wait_until printed '^picker shown' 3 || fail "the picker did not open over the main window"
wait_until focused 'Adresse wählen' || fail "the picker over the window did not get the focus"
session swaymsg '[title="Tarnpost Test"] focus' >/dev/null
wait_until focused 'Tarnpost Test' || fail "the main window could not take the focus back"
click Activate
wait_until focused 'Adresse wählen' || fail "the open picker did not come back focused"
session wtype -k Escape
wait_until printed '^picker hidden' 3 || fail "Escape did not close the picker"

# Nothing fought the compositor: Qt had nothing to warn about.
if grep -i 'wayland\|QWidget::\|QWindow::' "$work/err"; then
    fail "Qt warned about what the program asked of the compositor"
fi

echo "PASS"
exit 0
