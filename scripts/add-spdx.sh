#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Puts the licence line into every file of ours that lacks it, and names each
# file it changed. The line is the first of a C++ source or header:
#   // SPDX-License-Identifier: GPL-2.0-or-later
# and of a CMake file, or the line after the #! line of a shell or Python
# script:
#   # SPDX-License-Identifier: GPL-2.0-or-later
# Files are the ones git tracks in the checkout this script is in (or in DIR:
# scripts/add-spdx.sh DIR). --check changes nothing and exits 1 when a file
# lacks the line. tests/layout/licence_line_test.cc holds the tree to it.
set -euo pipefail

check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
cd "${1:-$(dirname "$0")/..}"

licence='SPDX-License-Identifier: GPL-2.0-or-later'
missing=0
while IFS= read -r -d '' file; do
  case "$file" in
    *.cc | *.h) line="// $licence" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py) line="# $licence" ;;
    *) continue ;;
  esac
  [ -f "$file" ] && [ ! -L "$file" ] || continue
  at=1
  [ "$(head -c 2 "$file")" = '#!' ] && at=2
  [ "$(sed -n "${at}p" "$file")" = "$line" ] && continue
  missing=1
  echo "$file"
  $check && continue
  if [ ! -s "$file" ]; then
    printf '%s\n' "$line" >"$file"
  elif [ "$at" = 2 ]; then
    sed -i "1a\\$line" "$file"
  else
    sed -i "1i\\$line" "$file"
  fi
done < <(git ls-files -z)

if $check && [ "$missing" = 1 ]; then
  echo "$0: these files lack the line '$licence'; run $0 to add it" >&2
  exit 1
fi
exit 0
