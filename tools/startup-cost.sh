#!/bin/bash
# The start-up cost of Kalvort under Wine, measured from outside beside a
# bare window of ours that makes one window and a notification-area icon
# (bench/IdleWindow.cpp /tray): the time from starting the program to its
# tray icon and an idle message loop (bench/StartupProbe.cpp), for data
# files of several sizes, and the longest stall of the message loop while it
# runs (a message sent every 10 ms, each round trip timed).
#   tools/startup-cost.sh
# The trees: groups of 25 launchers, every fourth group inside the one
# before it, and flat ones with every launcher at the top level (the root is
# the group the list shows). Of every 20 launchers one is a web address, one
# names a program that does not exist (it never gets an icon, so the timer's
# icon pass asks for it again), and the rest name the prefix's programs in
# turn, about 170 different paths.
# Settings: KALVORT_STARTUP_SIZES ("0 1000 10000 100000"), KALVORT_STARTUP_FLAT
# ("1000 10000"), KALVORT_STARTUP_RUNS (3, the median is taken),
# KALVORT_STARTUP_WATCH (3 s of stall watching after each start) and
# KALVORT_STARTUP_STALL_WATCH (60 s for one more start at 10,000 launchers,
# long enough for the icon pass at the 251st tick). Goals: at 1,000
# launchers within twice the bare window plus 0.5 s; from 10,000 to 100,000
# launchers the added time grows at most twice as fast as the tree; no stall
# of the message loop over 100 ms at 10,000 launchers. KALVORT_STARTUP_PROGRAM
# times another Kalvort.exe instead of the one built (an older build, to
# compare). KALVORT_BUILD sets the build folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
export KALVORT_BUILD=${KALVORT_BUILD:-$ROOT/build}
SIZES=${KALVORT_STARTUP_SIZES-0 1000 10000 100000}
FLAT=${KALVORT_STARTUP_FLAT-1000 10000}
RUNS=${KALVORT_STARTUP_RUNS:-3}
WATCH=${KALVORT_STARTUP_WATCH:-3}
STALL_WATCH=${KALVORT_STARTUP_STALL_WATCH:-60}
PROGRAM=${KALVORT_STARTUP_PROGRAM:-$KALVORT_BUILD/win64/bin/Kalvort.exe}

OUT=$KALVORT_BUILD/startup
mkdir -p "$OUT"
"$ROOT/tools/build.sh" win64 >"$OUT/build.log" 2>&1 || { cat "$OUT/build.log"; exit 1; }
CXX=x86_64-w64-mingw32-g++-posix
$CXX -O2 -municode -mwindows -static -o "$OUT/idle_window.exe" "$ROOT/bench/IdleWindow.cpp"
$CXX -O2 -municode -static -o "$OUT/startup_probe.exe" "$ROOT/bench/StartupProbe.cpp"

# shellcheck source=tools/wine-env.sh
source "$ROOT/tools/wine-env.sh"
wine_env_init "$KALVORT_BUILD/wine-startup"
trap wine_stop EXIT
wine_display_start
wine_prefix_make
wine_server_start

INSTALL=$WINEPREFIX/drive_c/KalvortStartup
rm -rf "$INSTALL"
mkdir -p "$INSTALL/data"
cp "$PROGRAM" "$INSTALL/Kalvort.exe"
cp "$OUT/idle_window.exe" "$OUT/startup_probe.exe" "$INSTALL/"
find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname '*.exe' -printf '%f\n' | sort | head -170 \
    >"$OUT/programs.txt"

# data_file SHAPE N: the data file of N launchers, grouped or flat.
data_file() {
    awk -v shape="$1" -v n="$2" '
    function line(s) { printf "%s\r\n", s }
    function colors() { line(-2147483633); line(-2147483635); line(-2147483630); line(-2147483634) }
    function font() { line(9); line("MS UI Gothic"); line(0) }
    function launcher(i,    tag, file) {
        if (i % 20 == 19) { tag = "LAUNCHERURL"; file = "http://example.com/" i }
        else if (i % 20 == 7) { tag = "LAUNCHER"; file = "C:\\Missing\\Tool " i "\\tool.exe" }
        else { tag = "LAUNCHER"; file = "C:\\windows\\system32\\" programs[i % count] }
        line("[" tag "]"); line("Launcher " i); line(file); line(1); line(0); line(0); line(0); line(""); line("")
        colors(); line(0); line("[/" tag "]")
    }
    function group_open(g) {
        line("[FOLDER]"); line("Group " g); line(1); line(0); line(0); colors(); line(0); line("[FOLDERCOMPOSITE]")
    }
    { programs[count++] = $0 }
    END {
        line("[ROOT]"); line("Kalvort"); line(1); line(1); line(1); colors(); font()
        for (k = 0; k < 4; k++) { line(0); colors(); font() }
        line("[ROOTCOMPOSITE]")
        line("[RECYCLEDFOLDER]"); line("Bin"); line(0); line(0); line(0); colors(); line(0)
        line("[RECYCLEDFOLDERCOMPOSITE]"); line("[/RECYCLEDFOLDER]")
        if (shape == "flat") {
            for (i = 0; i < n; i++) launcher(i)
        } else {
            # Groups of 25; every fourth group lies inside the one before it,
            # so a group that the next one enters closes only after it.
            made = 0
            for (g = 0; made < n; g++) {
                group_open(g)
                for (i = 0; i < 25 && made < n; i++) launcher(made++)
                if (g % 4 != 2) line("[/FOLDER]")
                if (g % 4 == 3) line("[/FOLDER]")
            }
            if ((g - 1) % 4 == 2) line("[/FOLDER]")
        }
        line("[/ROOT]")
    }' "$OUT/programs.txt"
}

KEY='HKCU\Software\Moxen\Kalvort'
wine_run reg delete "$KEY" /f >/dev/null 2>&1 || true

# run NAME CLASS SECONDS PROGRAM [ARGUMENTS]: one start; prints the probe's lines.
run() {
    local name=$1
    shift
    if ! "$WINE64" 'C:\KalvortStartup\startup_probe.exe' "$@" </dev/null 2>"$OUT/probe.err"; then
        echo "$name: the probe failed: $(cat "$OUT/probe.err")" >&2
        return 1
    fi
}

# kalvort SHAPE N SECONDS: one start of Kalvort on a fresh copy of the data file.
kalvort() {
    local file="$1-$2.dat"
    cp "$OUT/$file" "$INSTALL/data/current.dat"
    rm -f "$INSTALL/data/current.dat.bak" "$INSTALL/data/current.dat.damaged"
    run "$1 $2" TKalvortMain "$3" 'C:\KalvortStartup\Kalvort.exe'
}

wine_run reg add "$KEY" /v DataFileName /t REG_SZ /d 'C:\KalvortStartup\data\current.dat' /f >/dev/null 2>&1
for n in $SIZES; do data_file grouped "$n" >"$OUT/grouped-$n.dat"; done
for n in $FLAT; do data_file flat "$n" >"$OUT/flat-$n.dat"; done
data_file grouped 10000 >"$OUT/grouped-10000.dat"

# median of the ready times in the probe lines on stdin, and the longest stall.
summarize() {
    awk '/^ready_ms=/ {
        for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
        ready[n++] = v["ready_ms"]; if (v["max_stall_ms"] > stall) stall = v["max_stall_ms"]
    } END {
        if (n == 0) { print "NaN NaN"; exit }
        # Insertion sort: a handful of values.
        for (i = 1; i < n; i++)
            for (j = i; j > 0 && ready[j - 1] > ready[j]; j--) { t = ready[j]; ready[j] = ready[j - 1]; ready[j - 1] = t }
        m = n % 2 ? ready[(n - 1) / 2] : (ready[n / 2 - 1] + ready[n / 2]) / 2
        printf "%.0f %.1f\n", m, stall
    }'
}

RESULTS=$OUT/results.txt
: >"$RESULTS"
echo "== ${RUNS} starts each, the median; ${WATCH} s of stall watching after each start"
measure() {
    local label=$1
    shift
    local i lines=""
    for ((i = 0; i < RUNS; i++)); do lines+=$("$@")$'\n'; done
    read -r median stall <<<"$(summarize <<<"$lines")"
    printf '%-28s %9s ms   longest stall %7s ms\n' "$label" "$median" "$stall"
    echo "$label $median $stall" >>"$RESULTS"
}
# The first start of a prefix pays for what later ones find ready: not counted.
run warm-up IdleWindow 0 'C:\KalvortStartup\idle_window.exe' /tray >/dev/null
measure "bare window" run bare IdleWindow "$WATCH" 'C:\KalvortStartup\idle_window.exe' /tray
for n in $SIZES; do measure "grouped $n" kalvort grouped "$n" "$WATCH"; done
for n in $FLAT; do measure "flat $n" kalvort flat "$n" "$WATCH"; done

echo "== one start at 10000 launchers watched for ${STALL_WATCH} s (the icon pass comes at 50.2 s)"
stallLines=$(kalvort grouped 10000 "$STALL_WATCH")
echo "$stallLines"
read -r _ longStall <<<"$(summarize <<<"$stallLines")"
echo "stall-watch 0 $longStall" >>"$RESULTS"

awk '
    { ready[$1 " " $2] = $3; stall[$1 " " $2] = $4 }
    $1 == "bare" { bare = $3 }
    $1 == "stall-watch" { longStall = $3 }
    END {
        ok = 1
        if ("grouped 1000" in ready) {
            goal = 2 * bare + 500
            met = ready["grouped 1000"] <= goal
            printf "%s: 1000 launchers in %d ms, goal %d ms (twice the bare window plus 0.5 s)\n", met ? "met" : "MISSED", ready["grouped 1000"], goal
            ok = ok && met
        }
        if (("grouped 10000" in ready) && ("grouped 100000" in ready) && ("grouped 0" in ready)) {
            small = ready["grouped 10000"] - ready["grouped 0"]; big = ready["grouped 100000"] - ready["grouped 0"]
            ratio = small > 0 ? big / small : 0
            met = ratio <= 20
            printf "%s: from 10000 to 100000 launchers the added time grows %.1f times (linear: 10, goal at most 20)\n", met ? "met" : "MISSED", ratio
            ok = ok && met
        }
        worst = longStall
        if (stall["grouped 10000"] > worst) worst = stall["grouped 10000"]
        met = worst <= 100
        printf "%s: longest stall at 10000 launchers %.1f ms, goal at most 100 ms\n", met ? "met" : "MISSED", worst
        ok = ok && met
        exit !ok
    }' "$RESULTS"
