#!/bin/bash
# Configures and builds the source trees: tools/build.sh [tree ...]
#   native  g++, AddressSanitizer + UndefinedBehaviorSanitizer: the core and its tests
#   win64   mingw-w64 x86_64: the programs, the distributable folder and the Win32 tests (run under Wine)
#   win32   mingw-w64 i686: the programs and the distributable folder, compiled only
#   fuzz    clang + libFuzzer: the readers' fuzz targets
#   bench   g++ -O2 without sanitizers: the benchmarks
#   tsan    g++, ThreadSanitizer: the tests of the icon workers
# Without arguments: native win64 win32. KALVORT_BUILD sets the build folder;
# KALVORT_TARGETS, when set, the targets built in each tree.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${KALVORT_BUILD:-$ROOT/build}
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
    [ -n "${KALVORT_TARGETS:-}" ] && read -r -a targets <<<"--target $KALVORT_TARGETS"
    echo "== building $tree"
    cmake --build "$BUILD/$tree" "${targets[@]}"
done
