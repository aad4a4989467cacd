#!/bin/bash
# The run command: installs what is missing, builds, and opens the window
# under Wine. With no display it starts a virtual one, makes a table the way
# a person would (Normal Exp, 10 levels, multiplier 100), saves a screenshot
# of the window and says where it is.
#   scripts/run.sh           the 64-bit build, under the host's wine64
#   scripts/run.sh --win32   the shipped 32-bit build, under scripts/wine32-run.sh
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

preset=win64
run=scripts/wine-run.sh
prefix="$ROOT/build/wineprefix-run"
shots="$ROOT/screenshots"
if [ "${1:-}" = --win32 ]; then
    preset=win32
    run=scripts/wine32-run.sh
    prefix="$ROOT/build/wineprefix32-run"
    shots="$ROOT/screenshots/win32"
fi

scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target GenerateExpTable
EXE="$ROOT/build/$preset/bin/GenerateExpTable.exe"

. scripts/lib/wine-session.sh
headless=no
[ -z "${DISPLAY:-}" ] && headless=yes
wine_session_start --run "$run" "$prefix"

if [ "$headless" = no ]; then
    echo "Opening the window on $DISPLAY; close it to end."
    "$run" "$EXE"
    exit 0
fi

# The same walk-through with real X input that the tests use: it picks the
# speed, types, clicks "Generuj Tabele", saves screenshots and closes the window.
python3 tests/wine/real_input_test.py --wine-run "$run" --exe "$EXE" \
    --screenshots "$shots" >/dev/null
shot="$shots/after-generate.png"
echo "Screenshot of the window with a generated table: $shot"
echo "(and of the message that followed: $shots/generate-message.png)"
echo "Look at it with any image viewer (e.g. 'xdg-open $shot'), or copy it to your machine."
