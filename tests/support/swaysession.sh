# Sourced by the end-to-end scripts that run a sway session (after skip.sh and their check of the tools).
#
# sway refuses to run as root: as root (as CI runs) the session runs as a system user of its own. Sets up
# $work (the test's folder, removed at the end) and $run (the session's runtime folder), $pids (killed at
# the end), and:
#   session CMD...        runs CMD in the session's clean environment
#   session_start CMD...  the same for a command put in the background ("session_start cmd &"): the
#                         background shell becomes the command, so $! is the command's own process
#   windows               the windows sway manages, one line each: name, x, y, width, height, and
#                         "focused" for the focused one
# $display, $swaysock and $service (TARNPOST_SERVICE) go into the environment once the script sets them.
user=tarnpost-e2e
if [ "$(id -u)" -eq 0 ]; then
    if ! id -u "$user" >/dev/null 2>&1; then
        # Another run may make it at the same moment; either way it is there afterwards.
        useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$user" >/dev/null 2>&1
        if ! id -u "$user" >/dev/null 2>&1; then
            skip "cannot make the user $user to run sway"
        fi
    fi
    as_user() { setpriv --reuid="$user" --regid="$user" --clear-groups -- "$@"; }
    as_user_exec() { exec setpriv --reuid="$user" --regid="$user" --clear-groups -- "$@"; }
else
    as_user() { "$@"; }
    as_user_exec() { exec "$@"; }
fi

work=$(mktemp -d)
chmod 755 "$work"
run="$work/run"
mkdir -m 700 "$run"
[ "$(id -u)" -eq 0 ] && chown "$user:" "$run"
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    # A command started through "session" has the shell around it as $!: sway and the bus are also found by
    # their config files, whose paths are this run's own.
    pkill -f -- "$run/sway.config" 2>/dev/null
    pkill -f -- "$work/bus.conf" 2>/dev/null
    pkill -f -- "$run/bus.conf" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT PIPE TERM

# An empty SWAYSOCK would be taken as the place of sway's own socket: each is set only once known.
display=""
swaysock=""
service=""
session() {
    as_user env -i PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8 HOME="$run" XDG_RUNTIME_DIR="$run" \
        XDG_CONFIG_HOME="$run/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus" QT_QPA_PLATFORM=wayland \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        ${service:+TARNPOST_SERVICE=$service} ${display:+WAYLAND_DISPLAY=$display} \
        ${swaysock:+SWAYSOCK=$swaysock} "$@"
}
session_start() {
    as_user_exec env -i PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8 HOME="$run" XDG_RUNTIME_DIR="$run" \
        XDG_CONFIG_HOME="$run/config" DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus" QT_QPA_PLATFORM=wayland \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        ${service:+TARNPOST_SERVICE=$service} ${display:+WAYLAND_DISPLAY=$display} \
        ${swaysock:+SWAYSOCK=$swaysock} "$@"
}

windows() {
    session swaymsg -r -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") is not None or node.get("window") is not None:
        r = node["rect"]
        print(node.get("name"), r["x"], r["y"], r["width"], r["height"], "focused" if node.get("focused") else "-")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
