#!/usr/bin/env bash
# The accessibility code stands above the controls: it knows them, they do not know it, and the
# program installs it from app/. Lists every file of forms/ (outside forms/accessibility/) and of
# ui/ that includes a header of forms/accessibility/, and fails if there is one.
#
# Usage: check-layering.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
headers=$(cd "$source_dir/forms/accessibility" && ls -- *.h)
pattern=$(printf '%s\n' $headers | sed 's/\./\\./g' | paste -sd'|')

offenders=$(find "$source_dir/forms" "$source_dir/ui" -path "$source_dir/forms/accessibility" -prune \
                 -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
             xargs -0 grep -lE "#include \"([^\"]*/)?($pattern)\"" || true)
if [ -n "$offenders" ]; then
    echo "FAIL: these include the accessibility code:"
    echo "$offenders"
    exit 1
fi
echo "no file of forms/ or ui/ includes the accessibility code"
