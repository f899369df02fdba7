# Sourced by the scripts that run Windows programs under Wine.
#
#   wine_env_init DIR   environment for a private Wine in DIR: its prefix, its
#                       HOME and a Japanese locale (ANSI code page 932)
#   wine_display_start  a private Xvfb, unless KALVORT_USE_DISPLAY=1 and a
#                       display is set
#   wine_prefix_make    the prefix, made once and reused while it stays whole
#   wine_server_start   a persistent wineserver with Wine's services running
#   wine_stop           ends the wineserver and the private Xvfb
#   wine_run PROGRAM... runs a Windows program

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
KALVORT_XVFB_PID=""

wine_env_init() {
    export KALVORT_WINE=$1
    mkdir -p "$KALVORT_WINE/home"
    export WINEARCH=win64
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEPREFIX=$KALVORT_WINE/prefix
    export HOME=$KALVORT_WINE/home
    # Wine takes its ANSI code page from the locale, and without a real
    # glibc locale every non-ASCII file name fails: make a private one.
    export LOCPATH=$KALVORT_WINE/locale
    if [ ! -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ]; then
        mkdir -p "$LOCPATH"
        localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" 2>/dev/null ||
            [ -f "$LOCPATH/ja_JP.UTF-8/LC_CTYPE" ] || { echo "localedef ja_JP.UTF-8 failed" >&2; return 1; }
    fi
    # The shell itself cannot see the private locale: keep it from complaining.
    { export LC_ALL=ja_JP.UTF-8; } 2>/dev/null
}

wine_display_start() {
    if [ "${KALVORT_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
        return 0
    fi
    local file=$KALVORT_WINE/display
    rm -f "$file"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
    KALVORT_XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$file" ] && break
        sleep 0.1
    done
    [ -s "$file" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(tr -d '\n' <"$file")"
}

wine_prefix_make() {
    [ -f "$WINEPREFIX/.kalvort-ready" ] && return 0
    echo "== making the Wine prefix $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    "$WINE64" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
    cat >"$KALVORT_WINE/quiet.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=""
"Auto"="0"
REG
    "$WINE64" regedit /S "$(winepath_of "$KALVORT_WINE/quiet.reg")" >/dev/null 2>&1
    # A fresh prefix links Desktop, Documents and friends into HOME: make
    # them real folders so that nothing is written outside the prefix.
    local link
    for link in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then
            rm -f "$link"
            mkdir -p "$link"
        fi
    done
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    "$WINESERVER" -w
    touch "$WINEPREFIX/.kalvort-ready"
}

# A Unix path as Wine's Z: drive sees it.
winepath_of() {
    echo "Z:$1" | tr '/' '\\'
}

wine_server_start() {
    "$WINESERVER" -p
    # The first Wine process starts Wine's services; let it happen outside
    # the test runner so that they do not inherit its output pipes.
    "$WINE64" cmd.exe /c exit </dev/null >/dev/null 2>&1
}

wine_run() {
    "$WINE64" "$@"
}

wine_stop() {
    "$WINESERVER" -k 2>/dev/null || true
    if [ -n "$KALVORT_XVFB_PID" ]; then
        kill "$KALVORT_XVFB_PID" 2>/dev/null || true
        wait "$KALVORT_XVFB_PID" 2>/dev/null || true
        KALVORT_XVFB_PID=""
    fi
}
