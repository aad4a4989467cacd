#!/bin/sh
# Runs a Windows program under wine64 with the project's settings (or, with
# --server ARGS, the wineserver). Used by CTest for every Windows test and by
# the run command; scripts/wine32-run.sh runs it inside its own Wine's folder.
# The caller chooses WINEPREFIX and DISPLAY; the defaults suit a quick manual run.
export WINEDEBUG="${WINEDEBUG:--all}"
# Keeps Wine from offering to install Mono or Gecko, a dialog nobody answers.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-exptable}"
if [ "${1:-}" = --server ]; then
    shift
    exec /usr/lib/wine/wineserver "$@"
fi
exec /usr/lib/wine/wine64 "$@"
