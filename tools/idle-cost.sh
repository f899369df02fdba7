#!/bin/bash
# The idle cost of Kalvort under Wine: the CPU time the resident launcher
# takes with a data file of 1,000 launchers and application watching on at
# the default interval, beside a bare hidden window with a 200 ms timer
# (bench/IdleWindow.cpp) under the same Wine, and Kalvort again with
# watching off, which shows what the scans add. Each program runs alone; its
# start-up is left to settle, then its CPU time is taken over the measured
# span, with the wineserver's share beside it.
#   tools/idle-cost.sh
# KALVORT_IDLE_SECONDS (60), KALVORT_IDLE_SETTLE (20) and
# KALVORT_IDLE_LAUNCHERS (1000) change the span, the settling time and the
# tree. Goal: under 1% of one core, and no more than 1.5 times the bare
# window. KALVORT_BUILD sets the build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}
SPAN=${KALVORT_IDLE_SECONDS:-60}
SETTLE=${KALVORT_IDLE_SETTLE:-20}
LAUNCHERS=${KALVORT_IDLE_LAUNCHERS:-1000}

OUT=$KALVORT_BUILD/idle
mkdir -p "$OUT"
"$ROOT/tools/build.sh" win64 >"$OUT/build.log" 2>&1 || { cat "$OUT/build.log"; exit 1; }
x86_64-w64-mingw32-g++-posix -O2 -municode -mwindows -static -o "$OUT/idle_window.exe" "$ROOT/bench/IdleWindow.cpp"

# shellcheck source=tools/wine-env.sh
source "$ROOT/tools/wine-env.sh"
wine_env_init "$KALVORT_BUILD/wine-idle"
trap wine_stop EXIT
wine_display_start
wine_prefix_make
wine_server_start

INSTALL=$WINEPREFIX/drive_c/KalvortIdle
rm -rf "$INSTALL"
mkdir -p "$INSTALL"
cp "$KALVORT_BUILD/win64/bin/Kalvort.exe" "$OUT/idle_window.exe" "$INSTALL/"

# The data file: groups of 25 program launchers, every one of an existing
# program, so that every icon is fetched once at the start.
colors() { printf '%s\r\n' -2147483633 -2147483635 -2147483630 -2147483634; }
font() { printf '%s\r\n' 9 "MS UI Gothic" 0; }
{
    printf '%s\r\n' "[ROOT]" Kalvort 1 1 1
    colors
    font
    for _ in 1 2 3 4; do
        printf '0\r\n'
        colors
        font
    done
    printf '[ROOTCOMPOSITE]\r\n'
    printf '%s\r\n' "[RECYCLEDFOLDER]" Bin 0 0 0
    colors
    printf '%s\r\n' 0 "[RECYCLEDFOLDERCOMPOSITE]" "[/RECYCLEDFOLDER]"
    for ((made = 0, group = 0; made < LAUNCHERS; group++)); do
        printf '%s\r\n' "[FOLDER]" "Group $group" 1 0 0
        colors
        printf '%s\r\n' 0 "[FOLDERCOMPOSITE]"
        for ((i = 0; i < 25 && made < LAUNCHERS; i++, made++)); do
            printf '%s\r\n' "[LAUNCHER]" "Launcher $made" 'C:\windows\notepad.exe' 1 0 0 0 "" ""
            colors
            printf '%s\r\n' 0 "[/LAUNCHER]"
        done
        printf '[/FOLDER]\r\n'
    done
    printf '[/ROOT]\r\n'
} >"$INSTALL/idle.dat"

KEY='HKCU\Software\Moxen\Kalvort'
wine_run reg delete "$KEY" /f >/dev/null 2>&1 || true
wine_run reg add "$KEY" /v DataFileName /t REG_SZ /d 'C:\KalvortIdle\idle.dat' /f >/dev/null 2>&1

# The time a process's threads have run on a CPU, in nanoseconds (the
# scheduler's own count: clock ticks are too coarse for a program that
# sleeps almost all the time).
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}
# The process is there and has not ended (a zombie still answers kill -0).
running() {
    local state
    state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
# The wineserver of this prefix.
wineserver_pid() {
    local dir
    for dir in /proc/[0-9]*; do
        case $(cat "$dir/comm" 2>/dev/null) in wineserver*) ;; *) continue ;; esac
        if { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            basename "$dir"
            return 0
        fi
    done
    return 1
}
SERVER=$(wineserver_pid) || { echo "no wineserver for $WINEPREFIX" >&2; exit 1; }

# measure NAME PROGRAM: prints "NAME process-ns server-ns".
measure() {
    local name=$1 program=$2 pid p0 s0 p1 s1
    # Started directly, not through a shell function, so that $! is the
    # program's own process.
    "$WINE64" "$program" </dev/null >/dev/null 2>&1 &
    pid=$!
    sleep "$SETTLE"
    running "$pid" || { echo "$name ended early" >&2; return 1; }
    p0=$(cpu_ns "$pid")
    s0=$(cpu_ns "$SERVER")
    sleep "$SPAN"
    p1=$(cpu_ns "$pid")
    s1=$(cpu_ns "$SERVER")
    running "$pid" || { echo "$name ended while measured" >&2; return 1; }
    running "$SERVER" || { echo "the wineserver ended while $name was measured" >&2; return 1; }
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sleep 2
    echo "$name $((p1 - p0)) $((s1 - s0))"
}

# watching 0|1: Kalvort's application watching for its next start.
watching() {
    wine_run reg add "$KEY" /v UseWatchApp /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}

echo "== $LAUNCHERS launchers, the default interval; ${SETTLE} s to settle, ${SPAN} s measured"
bare=$(measure bare 'C:\KalvortIdle\idle_window.exe')
watching 0
quiet=$(measure quiet 'C:\KalvortIdle\Kalvort.exe')
watching 1
kalvort=$(measure kalvort 'C:\KalvortIdle\Kalvort.exe')
echo "$bare" "$quiet" "$kalvort" | awk -v span="$SPAN" '{
    bp = $2 / 1e9; bs = $3 / 1e9; qp = $5 / 1e9; qs = $6 / 1e9; kp = $8 / 1e9; ks = $9 / 1e9
    # The server column holds the work of every process of the prefix
    # (Explorer, the services) as well, so the process column is compared
    # alone too.
    row = "%-22s %8.3fs %8.3fs %8.3fs %12.3f%% %12.3f%%\n"
    printf "%-22s %9s %9s %9s %13s %13s\n", "", "process", "server", "both", "process/core", "both/core"
    printf row, "bare window", bp, bs, bp + bs, 100 * bp / span, 100 * (bp + bs) / span
    printf row, "Kalvort, not watching", qp, qs, qp + qs, 100 * qp / span, 100 * (qp + qs) / span
    printf row, "Kalvort, watching", kp, ks, kp + ks, 100 * kp / span, 100 * (kp + ks) / span
    # A process that took no time at all was not measured.
    if (bp <= 0 || qp <= 0 || kp <= 0) { print "NO MEASUREMENT"; exit 1 }
    printf "Kalvort watching / bare window: process %.2f, with the server %.2f\n", kp / bp, (kp + ks) / (bp + bs)
    printf "the scans take %.3f s of the process in %d s\n", kp - qp, span
    core = 100 * (kp + ks) / span < 1
    process = kp <= 1.5 * bp
    both = (kp + ks) <= 1.5 * (bp + bs)
    print (core ? "met" : "MISSED") ": under 1% of one core"
    print (process ? "met" : "MISSED") ": at most 1.5 times the bare window, the process alone"
    print (both ? "met" : "MISSED") ": at most 1.5 times the bare window, with the server"
    exit !(core && process && both)
}'
