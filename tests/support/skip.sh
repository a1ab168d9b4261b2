# Sourced by the end-to-end test scripts. skip TEXT ends the test as skipped (exit code 77), or as failed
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
