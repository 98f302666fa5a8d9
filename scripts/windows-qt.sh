#!/usr/bin/env bash
# Builds Qt's base module for 64-bit Windows from Debian's own source package, with Debian's
# MinGW-w64, once: into a cache outside the checkout, named by Qt's version and a hash of the
# options below, the toolchain file and the compiler's version, so that a later run (CI's too)
# with the same of all these finds it and builds nothing. Prints the Qt prefix as its last line.
#
# FELD_WINDOWS_CACHE  where the cache lives (default /var/cache/feldoperationen)
# FELD_JOBS           compile jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${FELD_WINDOWS_CACHE:-/var/cache/feldoperationen}
jobs=${FELD_JOBS:-$(nproc)}
toolchain=$PWD/packaging/windows/mingw-w64.cmake

# The host's Qt provides moc, rcc and uic; the Windows Qt must be of the same version.
host_qt_cmake=/usr/lib/x86_64-linux-gnu/cmake
# Only what the program and its tests use: Core, Gui, Widgets and Test, the Windows and the
# offscreen platform (which needs FreeType, Qt's own copy), the Windows styles. No OpenGL, D-Bus,
# network, SQL or printing; the source has no Wintab, so no tablet events.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
)

dsc_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream_version=${dsc_version%%+*}
key=$( { printf '%s\n' "$dsc_version" "${qt_options[@]}"; cat "$toolchain"
         x86_64-w64-mingw32-g++-posix --version | head -n 1; } | sha256sum | cut -c1-12)
prefix=$cache/qt-$upstream_version-mingw-$key

if [ -f "$prefix/.complete" ]; then
    echo "Qt for Windows from the cache: $prefix" >&2
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
# One build at a time: a second run waits for the first and then takes its result.
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# Debian's source package of the host's Qt, with Debian's patches applied. apt-get source needs
# deb-src lines; these mirror the Debian lines already there.
sources=$cache/src
mkdir -p "$sources"
if [ ! -f "$sources/qt6-base_$dsc_version.dsc" ]; then
    src_list=/etc/apt/sources.list.d/feldoperationen-src.sources
    if ! apt-get source --print-uris "qt6-base=$dsc_version" >/dev/null 2>&1; then
        echo "Adding deb-src lines for Debian's sources: $src_list" >&2
        { if [ -f /etc/apt/sources.list.d/debian.sources ]; then
              sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources
          fi
          if [ -f /etc/apt/sources.list ]; then
              sed -n 's/^deb /deb-src /p' /etc/apt/sources.list
          fi; } >"$src_list"
        apt-get update -qq
    fi
    (cd "$sources" && apt-get source --download-only "qt6-base=$dsc_version" 2>&1 |
        grep -v 'unsandboxed as root' >&2)
fi
work=$cache/build-$key
rm -rf "$work"
mkdir -p "$work"
# apt-get checked the files against Debian's signed lists; dpkg-source lacks the key for the
# signature inside, which is all it warns of besides a patch it applies twice in an SQL driver.
dpkg-source -x "$sources/qt6-base_$dsc_version.dsc" "$work/qtbase" >"$work/extract.log" 2>&1 ||
    { cat "$work/extract.log" >&2; exit 1; }

started=$SECONDS
echo "Building Qt $upstream_version for Windows with $jobs jobs (about 30 min on 2 cores)" >&2
cmake -S "$work/qtbase" -B "$work/build" -G Ninja "${qt_options[@]}" \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
# Qt's German texts, which Debian's qt6-translations-l10n brings for every system: the Windows
# Qt finds them in its own translations folder, as the tests' programs look for them there.
mkdir -p "$prefix/translations"
cp /usr/share/qt6/translations/qtbase_de.qm "$prefix/translations/"
echo "$((SECONDS - started)) s with $jobs jobs" >"$prefix/.complete"
rm -rf "$work"
echo "Qt for Windows built in $((SECONDS - started)) s: $prefix" >&2
echo "$prefix"
