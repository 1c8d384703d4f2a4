#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or
# $BUILD_DIR) and runs the tests there. Arguments go to ctest, e.g. -R 'faultmatrix|urlconnection'.
# Leak checking is off: Qt, Mesa and libmpv keep process-lifetime allocations on purpose.
# Test timeouts are four times those of the normal build (BRANTELL_TEST_TIMEOUT_FACTOR).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$here/build-sanitize}"
"$here/scripts/build.sh" -DBRANTELL_SANITIZE=ON -DBRANTELL_FUZZ=OFF
export ASAN_OPTIONS="detect_leaks=0:allow_user_segv_handler=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$here/scripts/ctest.sh" "$@"
