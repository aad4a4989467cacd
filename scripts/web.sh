#!/bin/bash
# Builds the web page, one self-contained HTML file, and prints its path:
# open it in any browser, from disk or any static host; it needs no network.
set -eu
cd "$(dirname "$0")/.."

scripts/install-deps.sh --web >&2
cmake --preset web >/dev/null
cmake --build --preset web >&2
echo "$(pwd)/build/web/exptable.html"
