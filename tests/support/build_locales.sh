#!/usr/bin/env bash
# Builds the UTF-8 locales the number tests switch to into one folder, once per build folder: localedef
# takes about a second per locale, too long to repeat in every test process. A locale localedef cannot
# build cleanly here is left out, and the tests that need it are skipped.
# Usage: build_locales.sh FOLDER NAME...
set -uo pipefail

folder=$1
shift
mkdir -p "$folder"
for name in "$@"; do
  built="$folder/$name.UTF-8"
  [ -e "$built" ] && continue
  localedef -i "$name" -f UTF-8 "$built" >/dev/null 2>&1 || rm -rf "$built"
done
exit 0
