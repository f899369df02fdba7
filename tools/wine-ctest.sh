#!/bin/bash
# Runs CTest on the win64 tree under Wine, in the private prefix of the
# build folder: tools/wine-ctest.sh [ctest arguments], e.g. -R StartUp.
# KALVORT_BUILD sets the build folder; the tree must be built.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}

# shellcheck source=tools/wine-env.sh
source "$ROOT/tools/wine-env.sh"
wine_env_init "$KALVORT_BUILD/wine" || exit 1
trap wine_stop EXIT
wine_display_start || exit 1
wine_prefix_make || exit 1
wine_server_start
BIN=$KALVORT_BUILD/win64/bin
if ! wine_run "$BIN/locale_probe.exe"; then
    echo "Wine does not run as a Japanese system: the Windows tests cannot run" >&2
    exit 1
fi
wine_run "$BIN/wine_keeper.exe" </dev/null >/dev/null 2>&1 &
ctest --test-dir "$KALVORT_BUILD/win64" --output-on-failure "$@"
