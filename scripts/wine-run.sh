#!/bin/sh
# Runs a Windows program under wine64 with the project's settings. Used by
# CTest for every Windows test and by the run command.
# The caller chooses WINEPREFIX and DISPLAY; the defaults suit a quick manual run.
export WINEDEBUG="${WINEDEBUG:--all}"
# Keeps Wine from offering to install Mono or Gecko, a dialog nobody answers.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-exptable}"
exec /usr/lib/wine/wine64 "$@"
