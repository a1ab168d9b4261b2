#!/bin/sh
# The command line's verbs end to end on a Wayland compositor, with the real program against the stand-in
# service: sway without a screen (headless backend, software rendering) with swaybar as the notification
# area, on a private session bus, and a foreign window (foot) holding the focus, as when a key bound in the
# desktop's keyboard settings runs the command.
#   With no copy running, "tarnpost --new-address" starts one hidden, which makes an address and puts it on
#   the Wayland clipboard (read with wl-paste) while the foreign window keeps the focus. With that copy
#   running, "--pick" returns at once with exit code 0 and the running copy's picker has the focus,
#   "--new-address" returns at once and the next new address is on the clipboard, "--show"
#   brings the window, and a misspelt verb is refused with exit code 2. With no copy running, "--pick" starts
#   one that opens its picker focused.
# Keys are not typed into the picker here: Qt 6.4 on Wayland now and then loses track of its keyboard focus
# in a program that started hidden ("Ignoring unexpected wl_keyboard.leave event") and drops the keys, which
# would make the test fail at random; wayland_e2e types into the picker of a program that started shown.
# sway refuses to run as root: run as root (as CI does), the compositor and the program run as a system user
# made for this test, with a runtime folder of their own.
# Usage: verbs_e2e.sh <tarnpost> <tarnpost-devserver> <tarnpost-demo-setup>. Exits 77 (skipped) when sway
# cannot run here.
set -u
. "$(dirname "$0")/../support/skip.sh"
program=$1
server=$2
setup=$3
for tool in sway swaybar swaymsg wtype wl-paste wl-copy foot dbus-daemon gdbus setpriv python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        skip "$tool is not installed"
    fi
done

. "$(dirname "$0")/../support/swaysession.sh"
gone() { ! kill -0 "$1" 2>/dev/null; }

fail() {
    echo "FAIL: $*"
    for log in "$work"/out-* "$work"/err-*; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 30 "$log"; }
    done
    echo "--- stand-in"; tail -n 20 "$work/service/log"
    echo "--- sway"; tail -n 20 "$work/sway.log"
    echo "--- windows"; windows
    exit 1
}

focused() { windows | grep "^$1 .* focused$" >/dev/null; }
clipboard() { session timeout 5 wl-paste --no-newline 2>/dev/null; }
clipboard_is_new_address() {
    clip=$(clipboard)
    [ "$clip" != "$1" ] && printf '%s' "$clip" | grep -Eq '^[a-z0-9._-]+@[a-z0-9.-]+$'
}
milliseconds() { date +%s%3N; }
# The stand-in service with the demo account, on a free loopback port.
. "$(dirname "$0")/../support/standin.sh"
start_standin "$server"
# The client's settings: logged in to the demo account, as the demo sets it up.
printf '%s\n' "$password" | session "$setup" demo@beispiel.example >/dev/null ||
    fail "the client's settings could not be made"

# A session bus that starts no services on demand: nothing of the machine's (a keyring, a portal) comes up
# in the middle of the test and holds the program up.
cat >"$run/bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$run/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
[ "$(id -u)" -eq 0 ] && chown "$user:" "$run/bus.conf"
session_start dbus-daemon --config-file="$run/bus.conf" --nofork >"$work/dbus.log" 2>&1 &
pids="$pids $!"
wait_until test -S "$run/bus" || skip "the session bus did not start"

cat >"$run/sway.config" <<'CONFIG'
output HEADLESS-1 resolution 1280x800
bar {
    position top
    tray_output *
}
CONFIG
session_start env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$run/sway.config" >"$work/sway.log" 2>&1 &
pids="$pids $!"
sway_up() { ls "$run"/wayland-[0-9] >/dev/null 2>&1 && ls "$run"/sway-ipc.*.sock >/dev/null 2>&1; }
if ! wait_until sway_up; then
    tail -n 20 "$work/sway.log"
    skip "sway did not start"
fi
display=$(basename "$(ls "$run"/wayland-[0-9] | head -n 1)")
swaysock=$(ls "$run"/sway-ipc.*.sock | head -n 1)
host_registered() {
    session gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered \
        2>/dev/null | grep -q true
}
wait_until host_registered || skip "swaybar offers no notification area"

# A copy the session's user can run wherever the build tree lies.
cp "$program" "$work/tarnpost" && chmod 755 "$work/tarnpost" || fail "cannot copy the program"

# The foreign window that has the focus when the user's key runs the command.
session_start foot --app-id=fremd --title=Fremd sleep 600 >"$work/foot.log" 2>&1 &
pids="$pids $!"
wait_until focused Fremd || fail "the foreign window did not get the focus"
printf 'vorher' | session wl-copy || fail "wl-copy could not set the clipboard"

# No copy running: --new-address starts one, hidden, which makes the address and copies it.
session_start "$work/tarnpost" --new-address >"$work/out-first" 2>"$work/err-first" &
first=$!
pids="$pids $first"
wait_until clipboard_is_new_address vorher || fail "--new-address without a running copy left '$(clipboard)'"
address1=$(clipboard)
focused Fremd || fail "the foreign window lost the focus to --new-address"
kill -0 "$first" 2>/dev/null || fail "the copy started by --new-address did not stay"
grep -rqas -- "${address1%@*}" "$work/service" || fail "the stand-in knows nothing of $address1"

# A copy running: --pick returns at once and the running copy's picker has the focus.
start=$(milliseconds)
session "$work/tarnpost" --pick >"$work/out-pick" 2>"$work/err-pick"
code=$?
took=$(($(milliseconds) - start))
[ "$code" -eq 0 ] || fail "--pick ended with exit code $code"
[ "$took" -lt 5000 ] || fail "--pick took $took ms to return"
wait_until focused 'Adresse wählen' || fail "--pick did not bring the running copy's picker with the focus"
session swaymsg '[app_id="fremd"] focus' >/dev/null
wait_until focused Fremd || fail "the foreign window could not take the focus back"

# --new-address again: at once, and the next address reaches the clipboard.
start=$(milliseconds)
session "$work/tarnpost" --new-address >"$work/out-new" 2>"$work/err-new"
code=$?
took=$(($(milliseconds) - start))
[ "$code" -eq 0 ] || fail "--new-address ended with exit code $code"
[ "$took" -lt 5000 ] || fail "--new-address took $took ms to return"
wait_until clipboard_is_new_address "$address1" || fail "the second --new-address left '$(clipboard)'"
focused Fremd || fail "the foreign window lost the focus to the second --new-address"

# A misspelt verb is refused and reaches nobody.
session "$work/tarnpost" --pik >"$work/out-bad" 2>"$work/err-bad"
code=$?
[ "$code" -eq 2 ] || fail "--pik ended with exit code $code"
grep -q "Unbekannte Option 'pik'" "$work/err-bad" || fail "--pik was refused without a reason"
sleep 0.5
focused Fremd || fail "a refused verb changed the focus"

# --show: the running copy's window, focused.
session "$work/tarnpost" --show >"$work/out-show" 2>"$work/err-show" || fail "--show did not end with 0"
wait_until focused 'Tarnpost' || fail "--show did not bring the window with the focus"

# No copy running: --pick starts one that opens its picker focused.
kill "$first"
wait_until gone "$first" || fail "the running copy did not end"
session swaymsg '[app_id="fremd"] focus' >/dev/null
wait_until focused Fremd || fail "the foreign window could not take the focus back"
session_start "$work/tarnpost" --pick >"$work/out-second" 2>"$work/err-second" &
second=$!
pids="$pids $second"
wait_until focused 'Adresse wählen' || fail "--pick without a running copy did not open the picker focused"
kill -0 "$second" 2>/dev/null || fail "the copy started by --pick did not stay"
kill "$second"
wait_until gone "$second" || fail "the copy started by --pick did not end"
session swaymsg '[app_id="fremd"] focus' >/dev/null
wait_until focused Fremd || fail "the foreign window could not take the focus back"

echo "PASS"
exit 0
