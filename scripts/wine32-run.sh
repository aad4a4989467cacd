#!/bin/bash
# Runs a Windows program, 32- or 64-bit, under the Wine 10 of build/wine32
# (prepared on first use) on the current DISPLAY:
#   scripts/wine32-run.sh PROGRAM [ARGS...]
#   scripts/wine32-run.sh --server [ARGS...]     runs its wineserver instead
# These hosts refuse 32-bit x86 code, so the i386 side of Wine runs under
# qemu-i386, registered for i386 ELF files in a binfmt_misc of our own inside
# a user namespace: nothing is registered on the host. Inside, the project's
# folder and /tmp sit at their own paths, so host paths work as arguments.
# WINEPREFIX defaults to build/wine32/prefix (a Wine 10 prefix: Wine 8's
# cannot share it). Exit status 77: this host cannot run it (said why).
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TREE="$ROOT/build/wine32/root"

if [ "${WINE32_INSIDE:-}" != yes ]; then
    "$ROOT/scripts/lib/wine32-setup.sh" >&2 || exit $?
    export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wine32/prefix}"
    WINE32_INSIDE=yes exec unshare --user --map-root-user --mount --propagation private \
        "$ROOT/scripts/wine32-run.sh" "$@"
fi

# Inside the user and mount namespaces: mounts made here vanish with them.
fail() {
    echo "wine32-run: $*" >&2
    exit 70
}
binfmt="$ROOT/build/wine32/binfmt"
mkdir -p "$binfmt"
mount -t binfmt_misc binfmt_misc "$binfmt" || fail "cannot mount binfmt_misc"
# i386 ELF executables and shared objects. F: qemu is opened now, from the host's
# view, so it is found from inside the folder too.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
echo ":qemu-i386:M::$magic:$mask:$TREE/usr/bin/qemu-i386:F" >"$binfmt/register" \
    || fail "cannot register qemu-i386"

# The project's folder first and alone: binding it recursively later would
# carry the folder's own mounts back into it.
mkdir -p "$TREE$ROOT"
mount --bind "$ROOT" "$TREE$ROOT" || fail "cannot show $ROOT inside"
for d in /tmp /dev /proc /sys; do
    mount --rbind "$d" "$TREE$d" || fail "cannot show $d inside"
done

dir=$PWD
[ -d "$TREE$dir" ] || dir=/
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
unset WINE32_INSIDE
exec chroot "$TREE" /usr/bin/env --chdir="$dir" "$ROOT/scripts/wine-run.sh" "$@"
