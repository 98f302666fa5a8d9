#!/usr/bin/env bash
# Installs the built project into a scratch folder and checks what a desktop needs from it: the
# executable, the desktop entry, the icon and the AppStream metadata are where desktops look for
# them, agree with each other, and pass desktop-file-validate and appstreamcli validate with no
# error and no warning.
#
# Usage: check-metadata.sh BUILD_DIR SCRATCH_DIR APP_ID VERSION
set -uo pipefail

build_dir=$1
stage=$2
app_id=$3
version=$4

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli file groff; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/install-deps.sh test installs it)"
        exit 1
    fi
done

rm -rf "$stage"
if ! cmake --install "$build_dir" --prefix "$stage" >"$stage.log" 2>&1; then
    cat "$stage.log"
    echo "FAIL: cmake --install"
    exit 1
fi

desktop=$stage/share/applications/$app_id.desktop
metainfo=$stage/share/metainfo/$app_id.metainfo.xml
icon=$stage/share/icons/hicolor/32x32/apps/feldoperationen.png
scalable=$stage/share/icons/hicolor/scalable/apps/feldoperationen.svg

[ -x "$stage/bin/feldoperationen" ] || fail "bin/feldoperationen is not installed"
manuals=("$stage/share/man/man1/feldoperationen.1.gz"
         "$stage/share/man/de/man1/feldoperationen.1.gz")
for file in "$desktop" "$metainfo" "$icon" "$scalable" "${manuals[@]}"; do
    [ -f "$file" ] || fail "${file#"$stage"/} is not installed"
done
if [ "$failures" -ne 0 ]; then
    exit 1
fi

# The validators: an error fails the check, and so does a warning. Of appstreamcli's hints,
# infos and pedantic remarks only the one on the capitals in the id passes: the id is the
# reverse domain name the desktop entry is named after.
echo "== desktop-file-validate ${desktop#"$stage"/}"
output=$(desktop-file-validate "$desktop" 2>&1)
status=$?
[ -n "$output" ] && echo "$output"
if [ "$status" -ne 0 ] || grep -qE ': (error|warning): ' <<<"$output"; then
    fail "desktop-file-validate reports a problem (status $status)"
fi

echo "== appstreamcli validate --pedantic --no-net ${metainfo#"$stage"/}"
output=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne 0 ] || grep -E '^[EWIP]: ' <<<"$output" |
    grep -qvE '^P: [^ ]+ cid-contains-uppercase-letter$'; then
    fail "appstreamcli validate reports a problem (status $status)"
fi
# The newest release says what it brings.
notes=$(sed -n '/<release version="'"$version"'"/,/<\/release>/p' "$metainfo")
grep -q '<description>' <<<"$notes" || fail "release $version has no release notes"

# The manual pages: groff with every warning on finds nothing to complain about.
for manual in "${manuals[@]}"; do
    echo "== groff -ww -z ${manual#"$stage"/}"
    output=$(gzip -dc "$manual" | LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 -K utf8 2>&1)
    if [ -n "$output" ]; then
        echo "$output"
        fail "${manual#"$stage"/} renders with warnings"
    fi
done

# The two files and the installed files agree.
entry() {
    sed -n "s/^$1=//p" "$desktop" | head -n 1
}
[ "$(entry Name)" = Feldoperationen ] || fail "desktop entry Name is '$(entry Name)'"
[ "$(entry StartupWMClass)" = feldoperationen ] ||
    fail "desktop entry StartupWMClass is '$(entry StartupWMClass)'"
[ -x "$stage/bin/$(entry Exec)" ] || fail "desktop entry Exec '$(entry Exec)' is not in bin/"
[ "$(entry Icon)" = feldoperationen ] || fail "desktop entry Icon is '$(entry Icon)'"

launchable=$(sed -n 's:.*<launchable type="desktop-id">\([^<]*\)</launchable>.*:\1:p' "$metainfo")
[ "$launchable" = "$app_id.desktop" ] || fail "metainfo launchable is '$launchable'"
component=$(sed -n 's:.*<id>\([^<]*\)</id>.*:\1:p' "$metainfo" | head -n 1)
[ "$component" = "$app_id" ] || fail "metainfo id is '$component'"
newest=$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] ||
    fail "newest release in the metainfo is '$newest', the project's version is $version"

# The icon: 32 x 32 with a palette of at most 16 colours.
description=$(file -b "$icon")
echo "== icon: $description"
grep -qE '^PNG image data, 32 x 32, [1-4]-bit colormap' <<<"$description" ||
    fail "the icon is not a 32 x 32 PNG of at most 16 colours"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all metadata checks passed"
