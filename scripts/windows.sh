#!/usr/bin/env bash
# Makes the Windows program on this Debian machine: installs what is missing (MinGW-w64, Wine,
# the tools), builds Qt for Windows once into a cache (scripts/windows-qt.sh), cross-builds the
# program and its examples and writes a zip that runs on a Windows PC as it is:
# build/<preset>/Feldoperationen-<version>-windows.zip.
#   --test  then runs the Qt Test programs under Wine on a private Xvfb, checks the programs'
#           hardening and the zip's program in a real window under Wine.
# In CI (CI set) warnings are errors. FELD_JOBS sets the compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=false
case "${1:-}" in
'') ;;
--test) run_tests=true ;;
*)
    echo "usage: scripts/windows.sh [--test]" >&2
    exit 2
    ;;
esac

bash scripts/install-deps.sh windows
started=$SECONDS
FELD_QT_WINDOWS=$(bash scripts/windows-qt.sh | tail -n 1)
export FELD_QT_WINDOWS
qt_seconds=$((SECONDS - started))

preset=windows
if [ -n "${CI:-}" ]; then
    preset=ci-windows
fi
jobs=${FELD_JOBS:-$(nproc)}
build=build/$preset
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --parallel "$jobs"

# The zip: the programs, the Qt and compiler-runtime DLLs they load, the platform and style
# plugins, Qt's German texts, a qt.conf that finds them beside the program, the German
# LIESMICH.txt and the licences.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Feldoperationen-$version
stage=$build/zip/$name
rm -rf "$build/zip"
mkdir -p "$stage/plugins/platforms" "$stage/plugins/styles" "$stage/translations" "$stage/Lizenzen"
cp "$build/app/feldoperationen.exe" "$build"/examples/feldoperationen-*.exe "$stage/"
for dll in Qt6Core Qt6Gui Qt6Widgets; do
    cp "$FELD_QT_WINDOWS/bin/$dll.dll" "$stage/"
done
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libssp-0.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$stage/"
done
cp "$FELD_QT_WINDOWS/plugins/platforms/qwindows.dll" "$stage/plugins/platforms/"
cp "$FELD_QT_WINDOWS/plugins/styles/qwindowsvistastyle.dll" "$stage/plugins/styles/"
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/plugins/*/*.dll
cp /usr/share/qt6/translations/qtbase_de.qm "$stage/translations/"
printf '[Paths]\r\nPrefix=.\r\n' >"$stage/qt.conf"
qt_version=${FELD_QT_WINDOWS##*/qt-}
qt_version=${qt_version%%-*}
# Notepad reads UTF-8 surely with a byte order mark, and Windows lines end in CR LF.
as_windows_text() {
    printf '\xEF\xBB\xBF'
    sed 's/$/\r/' "$1"
}
sed -e "s/@VERSION@/$version/" -e "s/@QT_VERSION@/$qt_version/" \
    -e "s/@QT_SOURCE@/$(dpkg-query -W -f='${Version}' qt6-base-dev)/" \
    packaging/windows/LIESMICH.txt >"$build/zip/LIESMICH.txt"
as_windows_text "$build/zip/LIESMICH.txt" >"$stage/LIESMICH.txt"
as_windows_text LICENSE >"$stage/Lizenzen/Feldoperationen.txt"
as_windows_text /usr/share/doc/libqt6core6/copyright >"$stage/Lizenzen/Qt.txt"
as_windows_text /usr/share/common-licenses/LGPL-3 >"$stage/Lizenzen/LGPL-3.txt"
as_windows_text /usr/share/common-licenses/GPL-3 >"$stage/Lizenzen/GPL-3.txt"
as_windows_text /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/Lizenzen/MinGW-w64-GCC.txt"
as_windows_text /usr/share/doc/mingw-w64-x86-64-dev/copyright >"$stage/Lizenzen/MinGW-w64.txt"
zip_file=$PWD/$build/$name-windows.zip
rm -f "$zip_file"
(cd "$build/zip" && zip -q -X -r "$zip_file" "$name")
echo "== $zip_file ($(du -k "$zip_file" | cut -f1) KiB; Qt for Windows: ${qt_seconds} s)"

if ! $run_tests; then
    exit 0
fi
bash tests/windows/run-tests.sh "$preset" "$zip_file"
