#!/bin/bash
# Builds everything and runs every test: the native core tests (under the
# sanitizers), a minute of fuzzing per file reader (less per drop parser),
# the Windows tests and
# the end-to-end tests under Wine, in a private Wine prefix with a Japanese
# locale and a private X display.
# Exits non-zero when anything fails. KALVORT_BUILD sets the build folder.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}
JOBS=${KALVORT_JOBS:-2}

"$ROOT/tools/deps.sh" || exit 1
"$ROOT/tools/build.sh" native tsan win64 win32 fuzz || exit 1

status=0
echo "== native tests"
ctest --test-dir "$KALVORT_BUILD/native" --output-on-failure -j"$JOBS" || status=1

echo "== icon workers under ThreadSanitizer"
ctest --test-dir "$KALVORT_BUILD/tsan" -L icon_tests --output-on-failure -j"$JOBS" || status=1

echo "== fuzzing the file readers and the drop parsers"
"$ROOT/tools/fuzz.sh" || status=1

echo "== Windows tests under Wine"
# One at a time: the tests share one desktop, its foreground and its input.
"$ROOT/tools/wine-ctest.sh" || status=1

if [ $status -eq 0 ]; then echo "== all tests passed"; else echo "== SOME TESTS FAILED"; fi
exit $status
