#!/bin/bash
# Prepares the Wine that runs 32-bit Windows programs on hosts whose kernel
# refuses all 32-bit x86 code: a Debian trixie folder under build/wine32 with
# Wine 10 (wine64 + wine32:i386, classic WoW64) and qemu-user, whose
# qemu-i386 runs the i386 side. scripts/wine32-run.sh enters it.
#
# Idempotent: a stamp marks a finished folder, so a second call costs nothing
# beyond checking that this host allows the route.
# The folder is built under a temporary name and renamed only when complete,
# so an interrupted setup starts afresh next time.
#
# Exit status: 0 ready; 77 this host cannot run it (the reason is the one line
# printed); anything else: the setup failed.
set -u
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BASE="$ROOT/build/wine32"
TREE="$BASE/root"
STAMP="$TREE/.ready"
MIRROR="${WINE32_MIRROR:-http://deb.debian.org/debian}"
PACKAGES="wine64 wine32:i386 qemu-user fonts-wine"

unavailable() {
    echo "wine32: cannot run 32-bit programs here: $*"
    exit 77
}

# The route needs a private binfmt_misc inside a user namespace (Linux 6.7+).
# Checked on every call, also with the folder there (it takes milliseconds).
kernel=$(uname -r)
major=${kernel%%.*}
minor=${kernel#*.}
minor=${minor%%[!0-9]*}
if [ "$major" -lt 6 ] || { [ "$major" -eq 6 ] && [ "$minor" -lt 7 ]; }; then
    unavailable "kernel $kernel is older than 6.7 (no binfmt_misc of our own in a user namespace)"
fi
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    unavailable "user namespaces are not allowed"
fi
# shellcheck disable=SC2016
if ! unshare --user --map-root-user --mount sh -c \
        'd=$(mktemp -d) || exit; mount -t binfmt_misc binfmt_misc "$d" && umount "$d"; r=$?; rmdir "$d"; exit $r' \
        2>/dev/null; then
    unavailable "binfmt_misc cannot be mounted inside a user namespace"
fi
[ -f "$STAMP" ] && exit 0
[ "$(id -u)" -eq 0 ] || unavailable "installing the Wine folder needs root"
command -v debootstrap >/dev/null || unavailable "debootstrap is missing (scripts/install-deps.sh installs it)"
mkdir -p "$BASE"
free_kb=$(df -Pk "$BASE" | awk 'NR == 2 { print $4 }')
[ "$free_kb" -ge $((6 * 1024 * 1024)) ] || unavailable "less than 6 GB free under build/ (it needs about 4)"

# One setup at a time: a second caller waits, then finds it done.
exec 9>"$BASE/setup.lock"
flock 9
[ -f "$STAMP" ] && exit 0

started=$(date +%s)
TMP="$BASE/root.partial"
echo "wine32: preparing Wine 10 with 32-bit support in $TREE (first time only, a few minutes)"
# Every mount below is made in a mount namespace of its own, so none outlives
# an interrupted setup and the removal cannot reach into the host's /proc or /dev.
if grep -qE " $TMP(/| )" /proc/mounts; then
    echo "wine32: something is still mounted under $TMP; unmount it first"
    exit 1
fi
rm -rf "$TMP"
log="$BASE/setup.log"
: >"$log"
if ! unshare --mount --propagation private \
        debootstrap --variant=minbase trixie "$TMP" "$MIRROR" >>"$log" 2>&1; then
    echo "wine32: debootstrap failed, see $log"
    exit 1
fi

# apt runs as real root (it cannot drop privileges inside a user namespace).
# The reachable mirror is a frozen snapshot: its Release files have expired.
echo 'Acquire::Check-Valid-Until "false";' >"$TMP/etc/apt/apt.conf.d/90snapshot"
# shellcheck disable=SC2016
if ! unshare --mount --propagation private sh -c '
        set -e
        mount --rbind /dev "$1/dev"
        mount -t proc proc "$1/proc"
        chroot "$1" sh -c "
            set -e
            dpkg --add-architecture i386
            apt-get update -q
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $2
            apt-get clean"' sh "$TMP" "$PACKAGES" >>"$log" 2>&1; then
    echo "wine32: installing $PACKAGES failed, see $log"
    exit 1
fi
for f in usr/lib/wine/wine64 usr/lib/wine/wine usr/bin/qemu-i386; do
    if [ ! -e "$TMP/$f" ]; then
        echo "wine32: /$f is missing after the install, see $log"
        exit 1
    fi
done

touch "$TMP/.ready"
rm -rf "$TREE"
mv "$TMP" "$TREE"
echo "wine32: ready in $(( $(date +%s) - started )) s, $(du -sh "$TREE" | cut -f1) on disk"
