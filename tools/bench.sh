#!/bin/bash
# Builds the bench tree (g++ -O2, no sanitizers) and runs the benchmarks:
# tools/bench.sh [name ...], e.g. tools/bench.sh data_file; without names,
# every benchmark program. Further Google Benchmark options go in
# KALVORT_BENCH_ARGS. KALVORT_BUILD sets the build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}

"$ROOT/tools/build.sh" bench >/dev/null
BIN=$KALVORT_BUILD/bench/bin
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for program in "$BIN"/*_bench; do names+=("$(basename "$program" _bench)"); done
fi
for name in "${names[@]}"; do
    echo "== $name"
    # shellcheck disable=SC2086
    "$BIN/${name}_bench" ${KALVORT_BENCH_ARGS:-}
done
