# Sourced by the test and run commands, from the repository's root: a virtual
# X display and a Wine session of our own, so nothing touches the user's
# desktop or Wine setup. Programs start through scripts/wine-run.sh, the one
# place for Wine's settings, or scripts/wine32-run.sh for the Wine that runs
# 32-bit programs too.
#   wine_session_start [--own-display] [--run SCRIPT] PREFIX
#       exports DISPLAY (a new virtual one when asked or when there is none)
#       and WINEPREFIX, and starts the wineserver of SCRIPT's Wine
#   wine_session_stop           ends both (also installed as an EXIT trap)

WINE_SESSION_XVFB_PID=""
WINE_SESSION_RUN=scripts/wine-run.sh

start_virtual_display() {
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    # -displayfd picks a free display number and tells us which.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    WINE_SESSION_XVFB_PID=$!
    read -r number <"$fifo"
    rm -f "$fifo"
    export DISPLAY=":$number"
}

wine_session_start() {
    own_display=no
    if [ "$1" = "--own-display" ]; then
        own_display=yes
        shift
    fi
    if [ "$1" = "--run" ]; then
        WINE_SESSION_RUN=$2
        shift 2
    fi
    if [ "$own_display" = yes ] || [ -z "${DISPLAY:-}" ]; then
        start_virtual_display
    fi
    export WINEPREFIX="$1"
    mkdir -p "$WINEPREFIX"
    trap wine_session_stop EXIT
    # A server that stays up between programs: without it every start costs seconds.
    "$WINE_SESSION_RUN" --server -p || return
    if [ ! -f "$WINEPREFIX/.exptable-ready" ]; then
        echo "wine: preparing $WINEPREFIX (first time only, 10-20 s)"
        "$WINE_SESSION_RUN" cmd /c exit </dev/null >/dev/null 2>&1
        # Debian's wine64 does not find its own fonts (the frame buttons' Marlett).
        cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
        touch "$WINEPREFIX/.exptable-ready"
    fi
    # No window manager on our virtual display: let Wine draw the frames there,
    # and leave them to the window manager on a real desktop. This also starts
    # Wine's background services detached from our output: started by a test
    # instead, they would inherit its pipe and CTest would wait forever.
    managed=Y
    [ -n "$WINE_SESSION_XVFB_PID" ] && managed=N
    "$WINE_SESSION_RUN" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f \
        </dev/null >/dev/null 2>&1
}

wine_session_stop() {
    "$WINE_SESSION_RUN" --server -k >/dev/null 2>&1 || true
    if [ -n "$WINE_SESSION_XVFB_PID" ]; then
        kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
        WINE_SESSION_XVFB_PID=""
    fi
    WINE_SESSION_RUN=scripts/wine-run.sh
}
