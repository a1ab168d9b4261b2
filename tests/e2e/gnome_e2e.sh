#!/bin/sh
# The program on a real GNOME 43 (gnome-shell --headless on a virtual monitor, no X11), every part started
# here on a private session bus, runtime, config and home folder: dconf-service, gnome-shell with the
# AppIndicator extension, gsd-media-keys (which runs GNOME's custom shortcuts), GNOME's notification service,
# a keyboard through Mutter's RemoteDesktop API, and the real tarnpost started hidden as at log-in, logged in
# to the stand-in service, with two keys in its settings file.
#   The program's icon is registered with the extension's StatusNotifierWatcher and the shell shows it in the
#   panel; a double click on it (GNOME's pointer) opens the picker focused, a middle click shows the window
#   and the next one hides it. The keys are written as GNOME
#   custom shortcuts; with a foreign window (foot) focused, the key "Adresse wählen" pressed on the keyboard
#   makes gnome-shell run the entry's command, and the running copy's picker has the focus; the key "Neue
#   Adresse anlegen und kopieren" makes an address the stand-in lists, puts it on GNOME's clipboard (Mutter
#   has no data-control protocol: wl-copy sets it from a surface of its own, which needs a keyboard on the
#   seat) and tells so in the shell's notification, and the foreign window has the focus again.
# The shell's state is read through org.gnome.Shell.Eval, which GNOME 43 answers only in its unsafe mode: a
# small extension of the tests (tests/support/unsafe-mode@tarnpost-tests) turns that on in this session only.
# gnome-shell needs logind on the system bus: a private one with python-dbusmock's logind stands in.
# Usage: gnome_e2e.sh <tarnpost> <tarnpost-devserver> <tarnpost-demo-setup>. Exits 77 (skipped) when GNOME
# cannot run here, 1 when TARNPOST_REQUIRE_E2E is set.
set -u
. "$(dirname "$0")/../support/skip.sh"
program=$1
server=$2
setup=$3
support=$(cd "$(dirname "$0")/../support" && pwd)
keysd=/usr/libexec/gsd-media-keys
dconf=/usr/libexec/dconf-service
notifications=/usr/share/gnome-shell/org.gnome.Shell.Notifications
appindicator=ubuntu-appindicators@ubuntu.com
for tool in gnome-shell "$keysd" "$dconf" gjs dbus-daemon gdbus gsettings foot python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -f "$notifications" ] || skip "GNOME's notification service is not installed"
[ -d "/usr/share/gnome-shell/extensions/$appindicator" ] || skip "the AppIndicator extension is not installed"
env -i PATH=/usr/local/bin:/usr/bin:/bin python3 -c 'import dbus, dbusmock' 2>/dev/null || skip "python3-dbus or python3-dbusmock is not installed"

desktop=GNOME
. "$support/waylandsession.sh"
on_cleanup() { exec 3>&- 2>/dev/null; }
# The parts of the desktop that ask logind reach the stand-in on the private system bus.
system_bus="DBUS_SYSTEM_BUS_ADDRESS=unix:path=$run/system_bus"

fail() {
    echo "FAIL: $*"
    for log in out shell keys notifications keyboard foot; do
        echo "--- $log"; tail -n 30 "$work/$log.log" 2>/dev/null
    done
    echo "--- stand-in"; tail -n 20 "$work/service/log" 2>/dev/null
    echo "--- windows (title, user time, focused)"
    shell_says 'global.display.list_all_windows().map(w => [w.get_title(), w.get_user_time(), w.has_focus()])'
    echo "--- notifications"; notifications
    exit 1
}

call() { session gdbus call --session "$@"; }
has_name() { call --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true; }
# shell_says JS: what the JavaScript expression comes to in gnome-shell, as JSON; fails where Eval refuses.
shell_says() {
    answer=$(call --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval "$1" 2>/dev/null)
    case "$answer" in
    "(true, '"*) answer=${answer#"(true, '"}; printf '%s\n' "${answer%"')"}" ;;
    *) return 1 ;;
    esac
}
focused_title() { shell_says 'global.display.focus_window?.get_title() ?? "-"'; }
focused() { [ "$(focused_title)" = "\"$1\"" ]; }
# focus TITLE: the window TITLE takes the focus, as by a click on it.
focus() {
    shell_says "global.display.list_all_windows().find(w => w.get_title() === '$1')?.activate(global.display.get_current_time_roundtrip())" >/dev/null
    wait_until focused "$1" || fail "the window '$1' could not take the focus"
}

# Nothing is started on demand on these buses: every service here is started by this script and ends with it.
spawn dbus dbus-daemon --config-file="$support/session-bus.conf" --nofork --address="unix:path=$run/bus"
spawn system_dbus dbus-daemon --config-file="$support/session-bus.conf" --nofork --address="unix:path=$run/system_bus"
wait_until test -S "$run/bus" -a -S "$run/system_bus" || skip "the buses did not start"
spawn logind env "$system_bus" python3 -m dbusmock --system --template logind
spawn dconf "$dconf"

# The extensions, enabled before the shell starts, as a user would have them.
mkdir -p "$run/data/gnome-shell/extensions"
cp -r "$support/unsafe-mode@tarnpost-tests" "$run/data/gnome-shell/extensions/" || fail "cannot install the extension"
session gsettings set org.gnome.shell disable-user-extensions false &&
    session gsettings set org.gnome.shell enabled-extensions "['$appindicator', 'unsafe-mode@tarnpost-tests']" &&
    session gsettings set org.gnome.desktop.interface enable-animations false ||
    skip "the shell's settings could not be written (dconf)"

spawn shell env "$system_bus" gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 \
    --wayland-display "$display"
shell_up() { test -S "$run/$display" && shell_says 1 >/dev/null; }
wait_until shell_up || { tail -n 30 "$work/shell.log"; skip "gnome-shell did not start"; }
# The shell starts in the overview; the desktop as after the first click into it, once the start-up
# animation (which opens the overview at its end) is over.
overview_gone() {
    [ "$(shell_says '!imports.ui.main.layoutManager._startingUp &&
        (imports.ui.main.overview.hide(), !imports.ui.main.overview.visible && !imports.ui.main.overview.animationInProgress)')" = true ]
}
wait_until overview_gone || fail "the overview did not close"
# The keys gsd-media-keys asks the shell to grab, kept for the test: accelerator -> the shell's action (0 when
# the shell refused it).
shell_says '(() => {
    const service = imports.ui.main.shellDBusService;
    const grab = service._grabAcceleratorForSender.bind(service);
    global.tarnpostGrabs = {};
    service._grabAcceleratorForSender = (accelerator, ...rest) =>
        (global.tarnpostGrabs[accelerator] = grab(accelerator, ...rest));
    return 0;
})()' >/dev/null || fail "the shell's grabs cannot be watched"
host_registered() {
    call --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered \
        2>/dev/null | grep -q true
}
wait_until host_registered || fail "the AppIndicator extension offers no StatusNotifierWatcher"

spawn keys env "$system_bus" "$keysd"
wait_until has_name org.gnome.SettingsDaemon.MediaKeys || fail "gsd-media-keys did not start"
spawn notifications gjs "$notifications"
wait_until has_name org.freedesktop.Notifications || fail "GNOME's notification service did not start"

# The seat's keyboard: one line of key symbols per press on descriptor 3.
mkfifo "$work/keyboard" || fail "cannot make a pipe"
input="$work/keyboard"
spawn keyboard python3 "$support/remotedesktop_keyboard.py"
input=""
exec 3>"$work/keyboard"
printed() { [ "$(grep -c -- "$2" "$work/$1.log" 2>/dev/null)" -ge "${3:-1}" ]; }
wait_until printed keyboard '^ready$' || fail "Mutter's RemoteDesktop gave no keyboard"
presses=0
press() {
    presses=$((presses + 1))
    echo "$*" >&3
    wait_until printed keyboard '^pressed$' "$presses" || fail "the keyboard did not press $*"
}

# The stand-in service with the demo account, on a free loopback port.
. "$support/standin.sh"
start_standin "$server"
addresses() {
    python3 - "$work/service/tarnpost.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
for local, domain in db.execute("SELECT local_part, domain FROM addresses ORDER BY local_part"):
    print(local + "@" + domain)
PY
}

# The user's keys, set on an earlier day. Logged in to the demo account.
mkdir -p "$run/config/Orvikon Software"
conf="$run/config/Orvikon Software/Tarnpost.conf"
printf '[Tarnpost]\nPickerKey=Ctrl+Alt+A\nNewAddressKey=Meta+Shift+N\n' >"$conf"
printf '%s\n' "$password" | session "$setup" demo@beispiel.example >/dev/null || fail "the client's settings could not be made"

# A copy the session can run wherever the build tree lies; GNOME's entries name this path.
cp "$program" "$work/tarnpost" && chmod 755 "$work/tarnpost" || fail "cannot copy the program"
spawn out "$work/tarnpost" --autostart
tarnpost=$!

# The icon: registered with the extension's watcher, and in the shell's panel, shown.
registered() {
    call --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems \
        2>/dev/null | grep -q '/StatusNotifierItem'
}
wait_until registered || fail "the program registered no StatusNotifierItem"
icon='Object.values(imports.ui.main.panel.statusArea).find(b => b?._indicator?.id === "Tarnpost")'
icon_shown() { [ "$(shell_says "[$icon?.visible, $icon?.mapped, $icon?._indicator?.title]")" = '[true,true,"Tarnpost"]' ]; }
wait_until icon_shown || fail "the shell shows no icon of the program: $(shell_says "Object.keys(imports.ui.main.panel.statusArea)")"

# The keys as GNOME custom shortcuts, with the commands of this copy.
entry() {
    session gsettings get org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tarnpost-$1/ "$2"
}
written() { [ "$(entry pick-address command)" = "'$work/tarnpost --pick'" ]; }
wait_until written || fail "the program wrote no custom shortcuts: $(session gsettings list-recursively org.gnome.settings-daemon.plugins.media-keys)"
[ "$(entry pick-address binding)" = "'<Control><Alt>a'" ] && [ "$(entry new-address binding)" = "'<Shift><Super>n'" ] &&
    [ "$(entry new-address command)" = "'$work/tarnpost --new-address'" ] ||
    fail "the custom shortcuts hold other keys: $(entry pick-address binding) $(entry new-address binding)"
grabbed() {
    [ "$(shell_says 'global.tarnpostGrabs["<Control><Alt>a"] > 0 && global.tarnpostGrabs["<Shift><Super>n"] > 0')" = true ]
}
wait_until grabbed || fail "gsd-media-keys did not have the shell grab the keys: $(shell_says 'global.tarnpostGrabs')"

# What the user sees, read from the shell.
mapped() { [ "$(shell_says "global.get_window_actors().some(a => a.meta_window.get_title() === '$1')")" = true ]; }
picker_shown() { mapped 'Adresse wählen'; }
picker_closed() { ! picker_shown; }
# The clipboard as the shell holds it (GNOME's own St.Clipboard), as JSON.
clipboard() {
    shell_says '(global.tarnpostClipboard = null, imports.gi.St.Clipboard.get_default().get_text(
        imports.gi.St.ClipboardType.CLIPBOARD, (clipboard, text) => { global.tarnpostClipboard = text ?? ""; }), 0)' >/dev/null
    read_back() { [ "$(shell_says 'global.tarnpostClipboard')" != null ]; }
    wait_until read_back && shell_says 'global.tarnpostClipboard'
}
clipboard_is() { [ "$(clipboard)" = "\"$1\"" ]; }
# The notifications the shell lists, "title: text" each, as JSON.
notifications() {
    shell_says 'imports.ui.main.messageTray.getSources().flatMap(s => s.notifications.map(n => n.title + ": " + n.bannerBodyText))'
}
# click_icon BUTTON TIMES: clicks on the icon in the panel, by a pointer of the shell's seat (a virtual
# device, as RemoteDesktop's pointer would need a screen cast stream to aim). BUTTON: PRIMARY or MIDDLE.
click_icon() {
    shell_says "(() => {
        const { Clutter, GLib } = imports.gi;
        const [x, y] = $icon.get_transformed_position();
        const [width, height] = $icon.get_transformed_size();
        global.tarnpostPointer ??= Clutter.get_default_backend().get_default_seat()
            .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        const pointer = global.tarnpostPointer;
        pointer.notify_absolute_motion(GLib.get_monotonic_time(), x + width / 2, y + height / 2);
        for (let i = 0; i < $2; i++) {
            pointer.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_$1, Clutter.ButtonState.PRESSED);
            pointer.notify_button(GLib.get_monotonic_time(), Clutter.BUTTON_$1, Clutter.ButtonState.RELEASED);
        }
        return 0;
    })()" >/dev/null || fail "the shell took no click"
}

# Another program has the focus, as it has when a global key is meant.
spawn foot foot --app-id=fremd --title=Fremd sleep 600
wait_until mapped Fremd || fail "the foreign window did not open"
focus Fremd

# Ctrl+Alt+A: gnome-shell runs "tarnpost --pick", and the running copy's picker has the focus. It is closed
# by its window's close button: keys typed into a program that started hidden are not tried here (see
# verbs_e2e.sh).
press 0xffe3 0xffe9 0x61
wait_until focused 'Adresse wählen' || fail "the key Ctrl+Alt+A did not bring the picker: focus on $(focused_title)"
# Its close button, clicked again while the window is there (a click while Qt maps it may go unheard).
close_picker() {
    shell_says "global.display.list_all_windows().find(w => w.get_title() === 'Adresse wählen')?.delete(
        global.display.get_current_time_roundtrip())" >/dev/null
    sleep 0.5
    picker_closed
}
wait_until close_picker || fail "the picker did not close"
focus Fremd

# Meta+Shift+N: gnome-shell runs "tarnpost --new-address"; an address the stand-in now lists is on the
# clipboard (wl-copy, which without the data-control protocol sets it from a surface of its own that has the
# focus for a moment), a notification tells of it, and the foreign window has the focus again.
shell_says 'imports.gi.St.Clipboard.get_default().set_text(imports.gi.St.ClipboardType.CLIPBOARD, "vorher")' >/dev/null
wait_until clipboard_is vorher || fail "the clipboard could not be set: $(clipboard)"
addresses >"$work/before"
press 0xffeb 0xffe1 0x6e
new_address() { addresses | grep -vxFf "$work/before"; }
made() { [ -n "$(new_address)" ]; }
wait_until made || fail "the key Meta+Shift+N made no address"
address=$(new_address)
wait_until clipboard_is "$address" || fail "the clipboard holds $(clipboard), not $address"
told() { notifications | grep -qF "Neue Adresse angelegt.: Die Adresse $address wurde"; }
wait_until told || fail "no notification tells of $address: $(notifications)"
wait_until focused Fremd || fail "the foreign window lost the focus to the key: $(focused_title)"
picker_shown && fail "the picker opened although the address is on the clipboard"

# A double click on the icon: the extension calls the item's Activate (it opens an item's menu on a single
# click; the program's icon has none), and the picker opens with the focus.
click_icon PRIMARY 2
wait_until focused 'Adresse wählen' || fail "a double click on the icon did not bring the picker: focus on $(focused_title)"
wait_until close_picker || fail "the picker did not close"

# The extension keeps the right button for a menu of its own and hands the program the middle one, which
# shows the window, and hides it again.
window_shown() { [ "$(shell_says "global.get_window_actors().some(a => a.meta_window.get_title().startsWith('Tarnpost '))")" = true ]; }
window_hidden() { ! window_shown; }
click_icon MIDDLE 1
wait_until window_shown || fail "a middle click on the icon did not show the window"
click_icon MIDDLE 1
wait_until window_hidden || fail "a second middle click on the icon did not hide the window"

echo "PASS"
exit 0
