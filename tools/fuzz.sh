#!/bin/bash
# Builds the fuzz tree and runs each reader's libFuzzer target: the file
# readers for about a minute each, the parsers of dropped blocks (small, and
# covered quickly) for a quarter of that: tools/fuzz.sh [seconds per file
# reader]. Fails on a crash, a hang, or an allocation out of proportion to
# the input; prints libFuzzer's closing lines.
# The seeds in fuzz/corpus/<target>/ stay as they are: each run works on a
# copy. Inputs that fail land in the build folder (fuzz/artifacts/).
# KALVORT_BUILD sets the build folder.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}
TIME=${1:-60}
SHORT=$(((TIME + 3) / 4))

"$ROOT/tools/build.sh" fuzz >/dev/null || exit 1

BIN=$KALVORT_BUILD/fuzz/bin
ARTIFACTS=$KALVORT_BUILD/fuzz/artifacts
mkdir -p "$ARTIFACTS"
status=0
for run in data_file:$TIME color_example:$TIME drop_files:$SHORT descriptor:$SHORT address:$SHORT url_file:$SHORT wininit:$SHORT; do
    target=${run%:*}
    seconds=${run#*:}
    work=$(mktemp -d)
    cp "$ROOT/fuzz/corpus/$target/"* "$work/"
    log=$KALVORT_BUILD/fuzz/$target.log
    echo "== fuzzing $target for ${seconds}s"
    # Inputs up to 64 KB: a single allocation above 64 MB, or 1.5 GB in all
    # (the sanitizers' own share included), is out of proportion.
    "$BIN/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=65536 \
        -malloc_limit_mb=64 -rss_limit_mb=1536 -dict="$ROOT/fuzz/$target.dict" \
        -artifact_prefix="$ARTIFACTS/$target-" -print_final_stats=1 "$work" >"$log" 2>&1
    rc=$?
    if [ $rc -eq 0 ]; then
        sed -n '/^Done /,$p' "$log"
    else
        tail -n 40 "$log"
        echo "== $target FAILED (exit $rc); the log: $log"
        status=1
    fi
    rm -rf "$work"
done
exit $status
