#!/bin/bash
# The launcher menu's pop-up on the real menus under Wine, beside a bare
# owner-drawn pop-up of the same rows (bench/wine/MenuPopupBench.cpp): trees
# of 1,000 to 100,000 launchers that show 50 rows at the top, and a flat one
# of 1,000 rows. Goal: every pop-up within 1.5 times the bare one.
#   tools/menu-cost.sh [repeats]
# KALVORT_BUILD sets the build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}
"$ROOT/tools/build.sh" --target menu_popup_bench win64 >/dev/null

# shellcheck source=tools/wine-env.sh
source "$ROOT/tools/wine-env.sh"
wine_env_init "$KALVORT_BUILD/wine-menu"
trap wine_stop EXIT
wine_display_start
wine_prefix_make
wine_server_start
wine_run "$KALVORT_BUILD/win64/bin/menu_popup_bench.exe" "$@" </dev/null
