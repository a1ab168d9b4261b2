# Sourced by the end-to-end scripts that run the real program against the stand-in service.
#
# start_standin SERVER: starts the stand-in with the demo account and a new random password on a free
# loopback port, its data in $work/service. Sets $service (for TARNPOST_SERVICE) and $password, adds the
# stand-in to $pids, and calls the script's fail when a step goes wrong.
start_standin() {
    mkdir "$work/service"
    "$1" --data "$work/service" --seed-demo >/dev/null || fail "the stand-in could not seed its demo account"
    password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
    printf '%s\n' "$password" | "$1" --data "$work/service" --set-password demo@beispiel.example - >/dev/null ||
        fail "the stand-in took no password"
    "$1" --data "$work/service" --listen 127.0.0.1:0 >"$work/service/out" 2>"$work/service/log" &
    pids="$pids $!"
    wait_until standin_port_known || fail "the stand-in did not start"
    service="http://127.0.0.1:$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$work/service/out")"
}
standin_port_known() { grep -q 'listening on http://127\.0\.0\.1:[0-9]' "$work/service/out"; }
