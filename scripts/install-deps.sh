#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that are missing for building the program ("build"),
# for building it and running the whole test suite ("test"), for building it in Qt Creator
# ("qtcreator"), or for the Windows program and its tests under Wine ("windows"). Installs
# nothing already there and uses sudo only when not run as root.
set -euo pipefail

purpose=${1:-build}

# Qt's German texts (qt6-translations-l10n) are read at run time: the program loads them at start.
# The tests, built by default, turn accessibility on through Qt's platform interface
# (qt6-base-private-dev). The guard at the X connection reads xcb's events and the SYNC
# extension's server time. A fault in a function of one's own is told with its line by
# addr2line (binutils).
packages=(g++ cmake make qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-liberation
          qt6-translations-l10n qt6-base-private-dev pkg-config libxcb1-dev libxcb-sync-dev
          binutils)
# Qt Creator, for those who write their function in it (docs/meine-funktion.md).
if [ "$purpose" = qtcreator ]; then
    packages+=(qtcreator)
fi
if [ "$purpose" = test ]; then
    packages+=(xvfb xauth openbox xdotool x11-utils imagemagick dbus dbus-x11 at-spi2-core
               python3 python3-pyatspi desktop-file-utils appstream dpkg-dev file)
    # The check that every C++ file is formatted as .clang-format says.
    packages+=(clang-format)
    # The Wayland session of the real-window tests; the package checks, which build the package
    # from two clones and show how they differ where they do.
    packages+=(weston qt6-wayland lintian devscripts groff-base man-db git diffoscope-minimal)
    # Reading the clipboard back as other programs paste it, on X11 and on Wayland.
    packages+=(xclip wl-clipboard)
    # Another program on the X display, raw, for the tests of what it may send the window.
    packages+=(python3-xlib)
    # Memcheck, for the copy paths: it sees invalid accesses inside Qt's libraries.
    packages+=(valgrind)
    # The screen-reader tests: Orca speaking through speech-dispatcher and espeak-ng, and the
    # locale sources from which they compile de_DE.UTF-8 where it is missing.
    packages+=(orca speech-dispatcher speech-dispatcher-espeak-ng locales)
    # A desktop's dark palette for the real window: Qt's qt6ct platform theme and its schemes.
    packages+=(qt6ct)
    # Real spreadsheets that the copied cells are pasted into and that save them: LibreOffice
    # Calc, and Gnumeric with its ssconvert, which also makes the empty document to paste into.
    packages+=(libreoffice-calc gnumeric)
    # The GNOME desktops of the real-window tests: Qt's GTK 3 platform theme, which Qt picks
    # there, and GTK's Adwaita themes, light and dark.
    packages+=(qt6-gtk-platformtheme gnome-themes-extra)
fi

# The Windows program (scripts/windows.sh): Debian's MinGW-w64 for the cross build, Ninja,
# dpkg-source for Qt's source package, zip; for its tests Wine on Xvfb with openbox, xdotool and
# xclip for the real window under Wine, and pev's pesec to read the executables' hardening.
if [ "$purpose" = windows ]; then
    packages+=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev zip unzip wine wine64
               xvfb xauth openbox xdotool xclip x11-utils imagemagick pev python3)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
