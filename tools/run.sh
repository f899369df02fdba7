#!/bin/bash
# Builds Kalvort and starts it under Wine: on the current X display when
# there is one, else in a private Xvfb (stop it with Ctrl+C).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}

# Only what running it needs: the program, not the tests.
"$ROOT/tools/deps.sh" run
"$ROOT/tools/build.sh" --target Kalvort win64

# shellcheck source=tools/wine-env.sh
source "$ROOT/tools/wine-env.sh"
wine_env_init "$KALVORT_BUILD/wine-run"
if [ -n "${DISPLAY:-}" ]; then
    export KALVORT_USE_DISPLAY=1
    echo "Kalvort runs on display $DISPLAY."
else
    echo "No display: Kalvort runs in a private Xvfb. Stop it with Ctrl+C."
fi
trap wine_stop EXIT
wine_display_start
wine_prefix_make
# The launcher keeps its data beside itself: run a copy in the prefix.
INSTALL=$WINEPREFIX/drive_c/Kalvort
mkdir -p "$INSTALL"
cp "$KALVORT_BUILD/win64/bin/Kalvort.exe" "$INSTALL/"
echo "Kalvort.exe runs from C:\\Kalvort in the prefix $WINEPREFIX."
wine_run 'C:\Kalvort\Kalvort.exe' "$@"
