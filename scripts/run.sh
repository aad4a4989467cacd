#!/bin/bash
# The run command: installs what is missing, builds, and opens the window
# under Wine. With no display it starts a virtual one, makes a table the way
# a person would (Normal Exp, 10 levels, multiplier 100), saves a screenshot
# of the window and says where it is.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

scripts/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target GenerateExpTable
EXE="$ROOT/build/win64/bin/GenerateExpTable.exe"

. scripts/lib/wine-session.sh
headless=no
[ -z "${DISPLAY:-}" ] && headless=yes
wine_session_start "$ROOT/build/wineprefix-run"

if [ "$headless" = no ]; then
    echo "Opening the window on $DISPLAY; close it to end."
    /usr/lib/wine/wine64 "$EXE"
    exit 0
fi

/usr/lib/wine/wine64 "$EXE" >/dev/null &
app=$!
win=$(xdotool search --sync --limit 1 --name '^Generate Exp Table$')
eval "$(xdotool getwindowgeometry --shell "$win")"
# Wine draws the frame itself here: the client area starts below its caption.
cx=$((X + 4)) cy=$((Y + 23))
click() { xdotool mousemove $((cx + $1)) $((cy + $2)) click 1; sleep 0.3; }

click 95 60          # open the speed list
xdotool key n Return # "Normal Exp", picked by its first letter
sleep 0.3
click 95 130; xdotool type --delay 50 10
click 95 210; xdotool type --delay 50 100
click 95 255         # "Generuj Tabele"
box=$(xdotool search --sync --limit 1 --name '^Hhihih$')
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
sleep 0.5

mkdir -p "$ROOT/screenshots"
shot="$ROOT/screenshots/window.png"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shot"
echo "Screenshot of the window with a generated table: $shot"
echo "Look at it with any image viewer (e.g. 'xdg-open $shot'), or copy it to your machine."

xdotool key --window "$win" alt+F4 2>/dev/null || true
wait "$app" || true
