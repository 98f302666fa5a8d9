#!/usr/bin/env bash
# Builds the Debian package twice, as two builders would: each from a fresh tree of the source of
# its own, in folders of different names, one after the other, the second with another umask and
# time zone; both are release builds (warnings as errors) of the program alone. The two packages
# and their binaries must be equal byte for byte, and every file in the package must carry the
# time of the last commit (SOURCE_DATE_EPOCH as cpack derives it). Where they differ, diffoscope
# (or cmp, readelf and the archives' listings) shows how. Then checks the package with lintian
# (no error, no warning, no hardening or stripping remark), hardening-check and the manual page
# renderer, installs it with apt, starts the installed program under a virtual X server, waits
# for its window, closes it with Alt+C and expects exit status 0; then removes the package and
# whatever apt installed along with it, so the machine's packages are as they were. Every process
# it starts is stopped on the way out, also when a step fails.
#
# The trees are clones of SOURCE_DIR's repository with its uncommitted changes to tracked files
# applied (new files count once git knows them: `git add -N` suffices); a SOURCE_DIR that is no
# git checkout (an unpacked source tarball) is copied instead.
#
# Needs root (it installs a package); exits with 77, which CTest reports as skipped, otherwise.
#
# Usage: test-package.sh SOURCE_DIR WORK_DIR APP_ID
set -euo pipefail

source_dir=$1
work=$2
app_id=$3
package=feldoperationen

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: the package test installs a Debian package and so must run as root"
    exit 77
fi
for tool in apt-get dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file cpack readelf Xvfb xdotool \
    xprop lintian hardening-check man groff; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/install-deps.sh test installs it)"
        exit 1
    fi
done
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAIL: $package is installed already; the test would replace it. Remove it first:"
    echo "  apt-get remove $package"
    exit 1
fi

app_pid=""
xvfb_pid=""
installed_here=()
cleanup() {
    local status=$?
    set +e
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid"
        wait "$app_pid" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null
    fi
    if [ ${#installed_here[@]} -gt 0 ]; then
        echo "== removing ${installed_here[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get remove -y -q -o DPkg::Lock::Timeout=300 \
            "${installed_here[@]}" >"$work/remove.log" 2>&1 || {
            cat "$work/remove.log"
            echo "FAIL: apt-get remove"
            status=1
        }
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

rm -rf "$work"
mkdir -p "$work"
started=$SECONDS

# A fresh tree of the source in $1, its files as new as a checkout made now.
make_tree() {
    local tree=$1
    if [ "$source_is_checkout" = yes ]; then
        git clone -q "$source_dir" "$tree" || return 1
        if [ -s "$work/uncommitted.diff" ]; then
            git -C "$tree" apply --binary "$work/uncommitted.diff" || return 1
        fi
    else
        mkdir -p "$tree" &&
            tar -C "$source_dir" --exclude=./build -c . | tar -C "$tree" -x -m
    fi
}

# Builds the package in $work/$1 (source, build, out) and prints the .deb's path.
build_package() {
    local folder=$work/$1
    make_tree "$folder/source" || { echo "FAIL: no source tree in $folder" >&2; return 1; }
    cmake -S "$folder/source" -B "$folder/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DFELD_WARNINGS_AS_ERRORS=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
        >"$folder/configure.log" 2>&1 || { cat "$folder/configure.log" >&2; return 1; }
    # The targets the package installs; cpack builds nothing itself.
    cmake --build "$folder/build" --parallel "$(nproc)" \
        --target feldoperationen feld_compressed_docs \
        >"$folder/build.log" 2>&1 || { tail -n 50 "$folder/build.log" >&2; return 1; }
    (cd "$folder/build" && env -u SOURCE_DATE_EPOCH cpack -G DEB -B "$folder/out") \
        >"$folder/cpack.log" 2>&1 || { cat "$folder/cpack.log" >&2; return 1; }
    local debs=("$folder"/out/"${package}"_*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        cat "$folder/cpack.log" >&2
        echo "FAIL: expected one ${package}_*.deb in $folder/out" >&2
        return 1
    fi
    echo "${debs[0]}"
}

# Shows how two packages differ: diffoscope where it is installed, else the first differing
# bytes, the build ids of the two binaries and the listings of both archives.
show_differences() {
    local first=$1 second=$2
    if command -v diffoscope >/dev/null; then
        diffoscope --no-progress "$first" "$second" | head -n 150
        return
    fi
    cmp "$first" "$second" | head -n 1
    diff <(ar tv "$first") <(ar tv "$second")
    diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second")
    diff <(dpkg-deb -I "$first") <(dpkg-deb -I "$second")
    local deb
    for deb in "$first" "$second"; do
        dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/feldoperationen >"$work/compared" &&
            echo "$deb: $(readelf -n "$work/compared" | grep 'Build ID')"
    done
}

source_is_checkout=no
toplevel=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)
if [ "$toplevel" = "$(realpath "$source_dir")" ]; then
    source_is_checkout=yes
    git -C "$source_dir" diff --binary HEAD >"$work/uncommitted.diff"
    expected_epoch=$(git -C "$source_dir" log -1 --format=%ct)
    epoch_source="the last commit, $(git -C "$source_dir" log -1 --format='%h %cI')"
else
    expected_epoch=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -STimestamp)
    epoch_source="the newest entry of packaging/changelog"
fi

echo "== package build in $work/first"
deb=$(build_package first)
echo "built $(basename "$deb") in $((SECONDS - started)) s"
echo "== package build in $work/second-build, umask 0077, TZ=Pacific/Kiritimati"
second_deb=$(umask 0077 && TZ=Pacific/Kiritimati build_package second-build)
echo "built it again in $((SECONDS - started)) s in all"

echo "== the two packages and their binaries"
sha256sum "$deb" "$second_deb"
if ! cmp -s "$deb" "$second_deb"; then
    show_differences "$deb" "$second_deb" || true
    echo "FAIL: two builds of one source give different packages"
    exit 1
fi
for binary in "$work"/{first,second-build}/build/app/feldoperationen; do
    echo "$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')  ${binary#"$work"/}"
done
if ! cmp "$work"/{first,second-build}/build/app/feldoperationen; then
    echo "FAIL: two builds of one source give different binaries"
    exit 1
fi
# Every entry of the package carries the source's time: the files to the second, the archive's
# members to the minute, as ar lists them.
expected_time=$(TZ=UTC date -d "@$expected_epoch" '+%Y-%m-%d %H:%M:%S')
data_times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{print $4, $5}' |
    sort -u)
echo "file times in the package: $data_times (expected $expected_time, $epoch_source)"
if [ "$data_times" != "$expected_time" ]; then
    echo "FAIL: the package's files do not all carry the time of $epoch_source"
    exit 1
fi
member_times=$(TZ=UTC ar tv "$deb" | awk '{print $4, $5, $6, $7}' | sort -u)
expected_member_time=$(TZ=UTC date -d "@$expected_epoch" '+%b %e %H:%M %Y' |
    awk '{$1 = $1; print}')
if [ "$member_times" != "$expected_member_time" ]; then
    echo "FAIL: the package's members carry '$member_times', not $expected_member_time"
    exit 1
fi
echo "the two packages are identical, and so are their binaries"

# The control data: the name, and dependencies found by dpkg-shlibdeps (the Qt and C
# libraries) beside the fonts.
dpkg-deb -f "$deb" Package Version Architecture Depends
# The names alone, one a line, without versions or alternatives' bars.
dependencies=$(dpkg-deb -f "$deb" Depends | sed 's/ *([^)]*)//g; s/ *[,|] */\n/g')
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || { echo "FAIL: wrong package name"; exit 1; }
for dependency in fonts-liberation libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    if ! grep -qxF "$dependency" <<<"$dependencies"; then
        echo "FAIL: Depends lacks $dependency"
        exit 1
    fi
done
recommends="qt6-wayland, qt6-translations-l10n"
[ "$(dpkg-deb -f "$deb" Recommends)" = "$recommends" ] ||
    { echo "FAIL: Recommends is '$(dpkg-deb -f "$deb" Recommends)', not '$recommends'"; exit 1; }
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/feldoperationen "./usr/share/applications/$app_id.desktop" \
    "./usr/share/metainfo/$app_id.metainfo.xml" \
    ./usr/share/icons/hicolor/32x32/apps/feldoperationen.png \
    ./usr/share/icons/hicolor/scalable/apps/feldoperationen.svg \
    ./usr/share/man/man1/feldoperationen.1.gz ./usr/share/man/de/man1/feldoperationen.1.gz \
    ./usr/share/doc/feldoperationen/changelog.gz; do
    if ! grep -qF " $path" <<<"$contents"; then
        echo "$contents"
        echo "FAIL: the package lacks $path"
        exit 1
    fi
done

# lintian's verdict, infos included: any error or warning fails, and so does an info about
# hardening or an unneeded section, which a Debian-built binary never shows.
echo "== lintian -I $(basename "$deb")"
lintian_status=0
lintian_output=$(lintian -I "$deb" 2>&1) || lintian_status=$?
lintian_output=$(grep -v '^running with root privileges' <<<"$lintian_output" || true)
[ -n "$lintian_output" ] && echo "$lintian_output"
echo "lintian exit status $lintian_status"
complaints='^[EW]: |^I: [^ ]+ (hardening-|binary-has-unneeded-section)'
if [ "$lintian_status" -ne 0 ] || grep -qE "$complaints" <<<"$lintian_output"; then
    echo "FAIL: lintian reports the package"
    exit 1
fi

# The packaged binary, checked on its own. Debian 12's hardening=+all gives no control flow
# protection, and its C start files carry no CET notes, so that check is left out (stack clash
# protection is only reported, never failed).
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
echo "== hardening-check usr/bin/feldoperationen"
if ! hardening-check --nocfprotection "$unpacked/usr/bin/feldoperationen"; then
    echo "FAIL: the binary lacks a hardening feature"
    exit 1
fi

# Both manual pages render without a warning.
for page in man/man1 man/de/man1; do
    echo "== man -l usr/share/$page/feldoperationen.1.gz"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
        "$unpacked/usr/share/$page/feldoperationen.1.gz" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$warnings"
        echo "FAIL: usr/share/$page/feldoperationen.1.gz renders with warnings"
        exit 1
    fi
done

echo "== apt-get install ./$(basename "$deb")"
before=$(dpkg-query -W -f='${Package}:${Status}\n' | sed -n 's/:install ok installed$//p' | sort)
# From here on the package (and anything it brought) is removed on the way out.
installed_here=("$package")
if ! (cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    -o DPkg::Lock::Timeout=300 "./$(basename "$deb")") >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: apt-get install"
    exit 1
fi
after=$(dpkg-query -W -f='${Package}:${Status}\n' | sed -n 's/:install ok installed$//p' | sort)
mapfile -t installed_here < <(comm -13 <(echo "$before") <(echo "$after"))
echo "installed: ${installed_here[*]}"
if [[ ! " ${installed_here[*]} " =~ " $package " ]]; then
    echo "FAIL: $package is not installed after apt-get install"
    installed_here+=("$package")
    exit 1
fi
[ -x /usr/bin/feldoperationen ] || { echo "FAIL: /usr/bin/feldoperationen is missing"; exit 1; }
installed_version=$(/usr/bin/feldoperationen --version) ||
    { echo "FAIL: feldoperationen --version ended with a failure"; exit 1; }
echo "$installed_version"
[ "$installed_version" = "$package $(dpkg-deb -f "$deb" Version)" ] ||
    { echo "FAIL: --version does not print the package's version"; exit 1; }

echo "== starting /usr/bin/feldoperationen under Xvfb"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log"
    echo "FAIL: Xvfb did not start"
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
echo "display $DISPLAY"

QT_QPA_PLATFORM=xcb /usr/bin/feldoperationen >"$work/program.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Feldoperationen$' | head -n 1) || true
if [ -z "$window" ]; then
    cat "$work/program.log"
    echo "FAIL: no window named Feldoperationen appeared within 30 s"
    exit 1
fi
echo "window $window: $(xwininfo -id "$window" 2>/dev/null | sed -n 's/^ *\(Width\|Height\): //p' |
    paste -sd x)"

# The window carries the application icon, 32 x 32, and the class the desktop entry names.
icon=$(xprop -id "$window" _NET_WM_ICON | head -n 2 | tr '\n' ' ')
if ! grep -q 'Icon (32 x 32)' <<<"$icon"; then
    echo "$icon"
    echo "FAIL: the window has no 32 x 32 icon"
    exit 1
fi
wm_class=$(xprop -id "$window" WM_CLASS)
echo "$wm_class"
grep -q '"feldoperationen"' <<<"$wm_class" ||
    { echo "FAIL: WM_CLASS does not name feldoperationen"; exit 1; }

if [ -n "${FELD_ARTIFACTS:-}" ] && command -v import >/dev/null; then
    mkdir -p "$FELD_ARTIFACTS"
    sleep 1
    import -window "$window" "$FELD_ARTIFACTS/package-window.png" 2>/dev/null &&
        echo "screenshot: $FELD_ARTIFACTS/package-window.png"
fi

echo "== closing with Alt+C"
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+c
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    cat "$work/program.log"
    echo "FAIL: the program is still running 10 s after Alt+C"
    exit 1
fi
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ "$status" -ne 0 ]; then
    cat "$work/program.log"
    echo "FAIL: the program exited with status $status"
    exit 1
fi
echo "the program exited with status 0"
echo "package test passed in $((SECONDS - started)) s"
