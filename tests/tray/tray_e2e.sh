#!/bin/sh
# The tray icon end to end in a real XEmbed notification area (trayer) on a private Xvfb: the icon appears
# (in a panel started after the program),
# a left click opens the address menu, choosing an address puts it on the X clipboard, a right click hides
# the window and another shows it (the middle button too), and after the panel restarts the icon is back and works; then the same
# program with the cascading menu: a letter head opens its submenu, and its address reaches the clipboard.
# Usage: tray_e2e.sh <tray_e2e_program>. Exits 77 (skipped) when a tool is missing, 1 when
# TARNPOST_REQUIRE_E2E is set.
set -u
. "$(dirname "$0")/../support/skip.sh"
program=$1
for tool in Xvfb trayer xdotool xclip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        skip "$tool is not installed"
    fi
done

work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT PIPE TERM

fail() {
    echo "FAIL: $*"
    echo "--- program output"; cat "$work/out"
    echo "--- program errors"; tail -n 40 "$work/err"
    exit 1
}

# Waits (up to 15 s) until the program printed a line matching the pattern for the n-th time.
wait_for() {
    pattern=$1
    count=${2:-1}
    tries=0
    while [ "$(grep -c -- "$pattern" "$work/out")" -lt "$count" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 150 ] && return 1
        sleep 0.1
    done
    return 0
}

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids="$pids $!"
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        cat "$work/xvfb.log"
        skip "Xvfb did not start"
    fi
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
export QT_QPA_PLATFORM=xcb
# No StatusNotifierItem host on this display: Qt uses the XEmbed tray.
unset DBUS_SESSION_BUS_ADDRESS

start_tray() {
    trayer --edge top --align left --widthtype request --height 24 --SetDockType false --transparent false \
        >>"$work/trayer.log" 2>&1 &
    tray=$!
    pids="$pids $tray"
}

# The program starts before the panel, as at a login with autostart: the icon must follow the panel.
: >"$work/out"
"$program" >"$work/out" 2>"$work/err" &
flat=$!
pids="$pids $flat"
wait_for '^window shown' || fail "the window did not show"
sleep 0.5
start_tray

click() { # button
    line=$(grep '^icon [0-9]' "$work/out" | tail -n 1)
    set -- $line
    xdotool mousemove $(($2 + $4 / 2)) $(($3 + $5 / 2))
    sleep 0.2
    xdotool click "$button"
}

wait_for '^icon [0-9]' || fail "the icon did not appear in the notification area"

button=1; click
wait_for '^item gamma ' || fail "a left click did not open the address menu"
set -- $(grep '^item gamma ' "$work/out" | tail -n 1)
xdotool mousemove "$3" "$4"
sleep 0.2
xdotool click 1
wait_for '^chosen gamma$' || fail "choosing gamma did not reach the program"
clip=$(xclip -o -selection clipboard 2>/dev/null)
[ "$clip" = "gamma" ] || fail "the clipboard holds '$clip' instead of 'gamma'"

button=3; click
wait_for '^window hidden' || fail "a right click did not hide the window"
# A second press within the double-click time is a double click, which does nothing by design.
sleep 0.8
button=3; click
wait_for '^window shown' 2 || fail "a second right click did not show the window"
# The middle button does the same (a notification area may keep the right one for a menu of its own).
sleep 0.8
button=2; click
wait_for '^window hidden' 2 || fail "a middle click did not hide the window"
sleep 0.8
button=2; click
wait_for '^window shown' 3 || fail "a second middle click did not show the window"

# The panel restarts: the icon goes, and comes back with the new panel.
kill "$tray"
wait_for '^icon gone' || fail "the icon did not go with the panel"
start_tray
wait_for '^icon [0-9]' 2 || fail "the icon did not come back with the new panel"
button=1; click
wait_for '^item gamma ' 2 || fail "after the panel restart a left click did not open the menu"
xdotool key Escape

# The cascading menu: its submenus are filled when they open.
kill "$flat"
sleep 0.5
: >"$work/out"
"$program" cascading >"$work/out" 2>"$work/err" &
pids="$pids $!"
wait_for '^icon [0-9]' || fail "the icon of the cascading program did not appear"
button=1; click
wait_for '^item &G ' || fail "a left click did not open the cascading menu"
grep -q '^item &C ' "$work/out" && fail "a head without addresses is shown"
set -- $(grep '^item &G ' "$work/out" | tail -n 1)
xdotool mousemove "$3" "$4"
sleep 0.2
xdotool click 1
wait_for '^item gamma ' || fail "the head &G did not open its submenu"
set -- $(grep '^item gamma ' "$work/out" | tail -n 1)
xdotool mousemove "$3" "$4"
sleep 0.2
xdotool click 1
wait_for '^chosen gamma$' || fail "choosing gamma in the submenu did not reach the program"
[ "$(xclip -o -selection clipboard 2>/dev/null)" = "gamma" ] || fail "the clipboard does not hold gamma"

echo "PASS"
exit 0
