#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the README's pictures of the window (doc/screenshots/*.png): the
# program built in BUILD_DIR (default build/release) with --window --scale 2
# on a private X server, on the demo song: trace mode as it starts playing,
# the pattern editor with its meters moving, the voice editor's wave forms,
# the main screen. Needs what the tests need and ImageMagick's import.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/release}" && pwd)
scripts/install-deps.sh --screenshots
cmake --build "$build" --target quavermill
out=$PWD/doc/screenshots
mkdir -p "$out"

work=$(mktemp -d)
server=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
until [ -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

cp "$build/DEMO.QVM" "$work/"
(cd "$work" && exec "$build/quavermill" --window --scale 2 --no-audio DEMO) >"$work/program.log" 2>&1 &
program=$!
until window=$(xdotool search --name '^Quavermill$' 2>/dev/null | head -n1) && [ -n "$window" ]; do
  sleep 0.1
done
xdotool windowfocus "$window"

shot() {
  sleep "$2"  # the screen settles, the song plays on
  import -window "$window" "$out/$1.png"
  echo "$out/$1.png"
}
shot trace 3
xdotool key F2
shot pattern-editor 2
xdotool key shift+F3
shot voice-editor 1
xdotool key Escape
shot main-screen 1
xdotool key alt+x
wait "$program" || true
program=
