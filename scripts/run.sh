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
    scripts/wine-run.sh "$EXE"
    exit 0
fi

# The same walk-through with real X input that the tests use: it picks the
# speed, types, clicks "Generuj Tabele", saves screenshots and closes the window.
python3 tests/wine/real_input_test.py --wine-run scripts/wine-run.sh --exe "$EXE" \
    --screenshots "$ROOT/screenshots" >/dev/null
shot="$ROOT/screenshots/after-generate.png"
echo "Screenshot of the window with a generated table: $shot"
echo "(and of the message that followed: $ROOT/screenshots/generate-message.png)"
echo "Look at it with any image viewer (e.g. 'xdg-open $shot'), or copy it to your machine."
