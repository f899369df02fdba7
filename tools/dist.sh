#!/bin/bash
# Builds the distributable folders from the sources: tools/dist.sh
#   build/win64/dist/   for 64-bit Windows (x86_64)
#   build/win32/dist/   for 32-bit Windows (i686)
# Each holds Kalvort.exe, PSAPI.dll, Setup.exe, ReleaseNote.txt, readme.txt,
# color.dat and Help\, as a user gets them. KALVORT_BUILD sets the build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KALVORT_BUILD:-$ROOT/build}

"$ROOT/tools/deps.sh"
"$ROOT/tools/build.sh" --target distribution win64 win32
echo "== the distributable folders: $BUILD/win64/dist (x86_64) and $BUILD/win32/dist (i686)"
