#!/bin/bash
# Configures and builds the source trees: tools/build.sh [--target NAME] [tree ...]
#   native  g++, AddressSanitizer + UndefinedBehaviorSanitizer: the core and its tests
#   win64   mingw-w64 x86_64: the programs, the distributable folder and the Win32 tests (run under Wine)
#   win32   mingw-w64 i686: the programs and the distributable folder, compiled only
#   fuzz    clang + libFuzzer: the readers' fuzz targets
#   bench   g++ -O2 without sanitizers: the benchmarks
#   tsan    g++, ThreadSanitizer: the tests of the icon workers
# Without trees: native win64 win32. --target builds only that target of each
# tree (tools/run.sh builds only Kalvort). KALVORT_BUILD sets the build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KALVORT_BUILD:-$ROOT/build}
ONLY=""
if [ "${1:-}" = --target ]; then
    ONLY=${2:?--target needs a target name}
    shift 2
fi
TREES=("$@")
[ ${#TREES[@]} -eq 0 ] && TREES=(native win64 win32)

configure() {
    local name=$1
    shift
    if [ ! -f "$BUILD/$name/build.ninja" ]; then
        cmake -S "$ROOT" -B "$BUILD/$name" -G Ninja -Wno-dev "$@" >/dev/null
    fi
}

for tree in "${TREES[@]}"; do
    case $tree in
    native) configure native -DCMAKE_BUILD_TYPE=Debug ;;
    tsan) configure tsan -DCMAKE_BUILD_TYPE=Debug -DKALVORT_TSAN=ON ;;
    win64) configure win64 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" ;;
    win32) configure win32 -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-i686.cmake" ;;
    fuzz) CC=clang CXX=clang++ configure fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORT_FUZZ=ON ;;
    bench) configure bench -DCMAKE_BUILD_TYPE=Release -DKALVORT_SANITIZE=OFF -DKALVORT_BENCH=ON ;;
    *)
        echo "unknown tree: $tree" >&2
        exit 2
        ;;
    esac
    # Trees that serve one purpose build only what it needs.
    targets=()
    case $tree in
    tsan) targets=(--target icon_tests) ;;
    win32) targets=(--target distribution) ;;
    esac
    [ -n "$ONLY" ] && targets=(--target "$ONLY")
    echo "== building $tree"
    cmake --build "$BUILD/$tree" "${targets[@]}"
done
