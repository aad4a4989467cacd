#!/bin/bash
# Builds what a release needs and writes, under build/release/,
#   GenerateExpTable-VERSION-win32.zip  the 32-bit Windows programs and the web page
#   exptable_VERSION_ARCH.deb           exptable, its manual page and the web page
# then prints their absolute paths, one a line. The version is the one in
# project() of CMakeLists.txt. Build logs go to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
OUT=$ROOT/build/release
CLI_BUILD=$ROOT/build/rel-cli

scripts/install-deps.sh --release >&2

# Same inputs, same bytes: every date inside comes from the last commit.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

echo "=== release: win32 and web builds" >&2
{ cmake --preset win32 && cmake --build --preset win32 --target GenerateExpTable exptable; } >&2
{ cmake --preset web && cmake --build --preset web; } >&2

# exptable for the package: a build of its own, optimised, with all of
# Debian's hardening flags and without the tests; its warnings are errors
# when the test command's are (XP_WERROR=ON).
echo "=== release: exptable for the package" >&2
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$CLI_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DXP_WERROR="${XP_WERROR:-OFF}" \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build "$CLI_BUILD" >&2

VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$CLI_BUILD/CMakeCache.txt")
[ -n "$VERSION" ] || { echo "release: no project version in $CLI_BUILD/CMakeCache.txt" >&2; exit 1; }
ARCH=$(dpkg --print-architecture)
mkdir -p "$OUT"

crlf() { sed 's/\r*$/\r/' "$1"; }

# --- The Windows zip: one folder holding the five files.
ZIP_NAME=GenerateExpTable-$VERSION-win32
ZIP=$OUT/$ZIP_NAME.zip
stage=$OUT/zip/$ZIP_NAME
rm -rf "$OUT/zip"
mkdir -p "$stage"
# The tested programs, less their debug information.
for exe in GenerateExpTable.exe exptable.exe; do
    i686-w64-mingw32-strip --strip-debug -o "$stage/$exe" "build/win32/bin/$exe"
done
cp build/web/exptable.html "$stage/"
sed "s/@VERSION@/$VERSION/" packaging/README-win32.txt > "$stage/README.tmp"
crlf "$stage/README.tmp" > "$stage/README.txt"
rm "$stage/README.tmp"
crlf LICENSE > "$stage/LICENSE.txt"
python3 - "$OUT/zip" "$ZIP_NAME" "$ZIP.tmp" <<'EOF'
import os, sys, time, zipfile
top, folder, out = sys.argv[1:]
when = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name in sorted(os.listdir(os.path.join(top, folder))):
        info = zipfile.ZipInfo(folder + "/" + name, date_time=max(when, (1980, 1, 1, 0, 0, 0)))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = (0o755 if name.endswith(".exe") else 0o644) << 16
        with open(os.path.join(top, folder, name), "rb") as f:
            z.writestr(info, f.read())
EOF
mv "$ZIP.tmp" "$ZIP"

# --- The Debian package, staged as dpkg-shlibdeps expects: debian/exptable.
DEB=$OUT/exptable_${VERSION}_$ARCH.deb
pkg=$OUT/deb
root=$pkg/debian/exptable
doc=$root/usr/share/doc/exptable
rm -rf "$pkg"
mkdir -p "$root/DEBIAN" "$doc" "$root/usr/share/exptable"
DESTDIR=$root cmake --install "$CLI_BUILD" --prefix /usr >&2
[ -f "$root/usr/share/man/man1/exptable.1.gz" ] ||
    { echo "release: no manual page; is gzip installed?" >&2; exit 1; }
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/exptable"
install -m 0644 build/web/exptable.html "$root/usr/share/exptable/exptable.html"
# The page is the tool itself, not documentation about it.
mkdir -p "$root/usr/share/lintian/overrides"
echo "exptable: package-contains-documentation-outside-usr-share-doc [usr/share/exptable/exptable.html]" \
    > "$root/usr/share/lintian/overrides/exptable"

MAINTAINER=${DEB_MAINTAINER:-"Generate Exp Table authors <exptable@example.org>"}
{
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: exptable"
    echo
    echo "Files: *"
    echo "Copyright: 2026 the Generate Exp Table authors"
    echo "License: Expat"
    echo
    echo "License: Expat"
    echo " The MIT license:"
    sed -n '/^Permission is hereby granted/,$p' LICENSE | sed 's/^$/./; s/^/ /'
} > "$doc/copyright"
{
    echo "exptable ($VERSION) unstable; urgency=medium"
    echo
    echo "  * Release $VERSION."
    echo
    echo " -- $MAINTAINER  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n > "$doc/changelog.gz"

printf 'Source: exptable\n\nPackage: exptable\nArchitecture: any\n' > "$pkg/debian/control"
DEPENDS=$(cd "$pkg" && dpkg-shlibdeps -O -edebian/exptable/usr/bin/exptable | sed -n 's/^shlibs:Depends=//p')
[ -n "$DEPENDS" ] || { echo "release: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/exptable"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"

cat > "$root/DEBIAN/control" <<EOF
Package: exptable
Version: $VERSION
Architecture: $ARCH
Maintainer: $MAINTAINER
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $DEPENDS
Section: utils
Priority: optional
Description: experience-per-level tables for Pawn game scripts
 exptable writes the experience points each level of a game needs, exactly
 and never above 1073741824, in four forms:
 the Pawn array that the GenerateExpTable window copies to the clipboard; a
 Pawn include file whose lookup functions (NAME_LevelFor, NAME_XpToNext)
 find a player's level and the points still missing without overflowing a
 32-bit cell; JSON for a web panel; and CSV for a spreadsheet. It can also
 draw the curve as an SVG picture.
 .
 Curves: quadratic (level i needs i*i*M*F points, for a multiplier M and a
 speed factor F of 1, 3 or 5), linear, power and exponential, each
 optionally rounded to a few significant digits; or a target for the last
 level, from which exptable chooses the multiplier.
 .
 The package holds the program, its manual page (man exptable), and the
 same tool as one self-contained web page in Polish and English,
 /usr/share/exptable/exptable.html, which works in any browser offline.
EOF
chmod 0644 "$root/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz --build "$root" "$DEB.tmp" >&2
mv "$DEB.tmp" "$DEB"

echo "$ZIP"
echo "$DEB"
