# Sourced by the end-to-end scripts that start a Wayland desktop of their own (after skip.sh), with
# $desktop set to the desktop's name (XDG_CURRENT_DESKTOP) and, if the desktop wants them, $spawn_env set to
# more NAME=VALUE words for the commands started with spawn.
#
# Sets up $work (the test's folder, removed at the end) and $run (the session's runtime folder), $pids
# (killed at the end), a compositor socket name of its own in $display, and:
#   session CMD...   runs CMD in the session's clean environment
#   spawn LOG CMD... the same in the background, its output in $work/LOG.log and its input from $input (if
#                    set); its pid (env's, which becomes the command) is in $! and in pids
#   on_cleanup       a function the script may define; run first at the end
# $service (TARNPOST_SERVICE) goes into the environment once the script sets it.
work=$(mktemp -d)
run="$work/run"
mkdir -m 700 "$run"
pids=""
on_cleanup() { :; }
cleanup() {
    on_cleanup
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT PIPE TERM

# A name of its own for the compositor's socket, so parallel runs do not meet.
display="wayland-tarnpost-$$-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')"
service=""
input=""
# session_env run|exec CMD...: CMD in the session's clean environment, as a child or in place of the shell.
session_env() {
    mode=$1
    shift
    set -- env -i PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8 HOME="$run" XDG_RUNTIME_DIR="$run" \
        XDG_CONFIG_HOME="$run/config" XDG_CACHE_HOME="$run/cache" XDG_DATA_HOME="$run/data" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus" XDG_CURRENT_DESKTOP="$desktop" XDG_SESSION_TYPE=wayland \
        WAYLAND_DISPLAY="$display" QT_QPA_PLATFORM=wayland \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        ${service:+TARNPOST_SERVICE=$service} "$@"
    if [ "$mode" = exec ]; then exec "$@"; fi
    "$@"
}
session() { session_env run "$@"; }
# The background shell becomes env, which becomes the command: $! is the command's own process, so that
# the end of the test ends it.
spawn() {
    log=$1
    shift
    # $spawn_env holds separate NAME=VALUE words.
    session_env exec ${spawn_env:-} "$@" <"${input:-/dev/null}" >>"$work/$log.log" 2>&1 &
    pids="$pids $!"
}
