# Sourced by the end-to-end test scripts.
#
# skip TEXT ends the test as skipped (exit code 77), or as failed
# when TARNPOST_REQUIRE_E2E is set (scripts/test.sh sets it): there a skipped end-to-end test would let the
# run pass without proving what it should.
skip() {
    echo "SKIP: $*"
    if [ -n "${TARNPOST_REQUIRE_E2E:-}" ]; then
        echo "FAIL: skipped although TARNPOST_REQUIRE_E2E is set"
        exit 1
    fi
    exit 77
}

# wait_until COMMAND...: runs the command every 0.1 s until it succeeds, for up to 20 s; fails after that.
wait_until() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -gt 200 ] && return 1
        sleep 0.1
    done
    return 0
}
