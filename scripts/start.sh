#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Starts the program built in BUILD_DIR from songs/ in the checkout, the
# directory where its songs are loaded and saved, on the demo song: it plays
# at once in trace mode. songs/ is made when missing, and the build's
# DEMO.QVM is copied there only when no file of that name is there (in any
# case of letters: the program opens demo.qvm for DEMO.QVM), so that a copy
# the user edited and saved is never overwritten. --new starts on an empty
# song instead (the demo is still copied, for F9). The other arguments go
# to the program.
#   scripts/start.sh BUILD_DIR [--new] [PROGRAM OPTIONS...]
set -euo pipefail
if (( $# < 1 )); then
  echo "usage: $0 BUILD_DIR [--new] [PROGRAM OPTIONS...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
song=(DEMO)
options=()
for arg in "$@"; do
  if [[ $arg == --new ]]; then
    song=()
  else
    options+=("$arg")
  fi
done

songs=$root/songs
mkdir -p "$songs"
if [[ -z $(find "$songs" -maxdepth 1 -iname DEMO.QVM -print -quit) ]]; then
  if [[ ! -f $build/DEMO.QVM ]]; then
    echo "$0: $build/DEMO.QVM is missing; build the program first" >&2
    exit 1
  fi
  # Under a hidden name first, so that an interrupted copy never passes
  # for the user's song.
  cp "$build/DEMO.QVM" "$songs/.DEMO.QVM.partial"
  mv "$songs/.DEMO.QVM.partial" "$songs/DEMO.QVM"
fi
cd "$songs"
# The program takes a bare name as NAME.MUS, then NAME.QVM.
exec "$build/quavermill" "${song[@]}" "${options[@]}"
