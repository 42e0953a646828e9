#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that are missing, as root or through sudo:
# with no argument what building and running the program need, with --test
# also what the tests need. When another install holds the package manager's
# lock, it waits for it instead of failing. --screenshots: also what
# scripts/screenshots.sh needs.
set -euo pipefail

# The compiler, the build tools and the libraries the program links (RtMidi
# for MIDI input, with ALSA's and JACK's headers); the console font that
# --window draws with (console-data's default8x16).
run_packages=(
  g++ cmake ninja-build pkg-config
  libncurses-dev libsdl2-dev libx11-dev zlib1g-dev libsndfile1-dev libsoxr-dev
  libsamplerate0-dev console-data librtmidi-dev libasound2-dev libjack-jackd2-dev
)
# GoogleTest and Google Benchmark, clang for the fuzz targets, tmux for the
# end-to-end tests, PulseAudio and sox for the audio tests, Xvfb, xdotool and
# XTest for the window's tests and benchmarks, a JACK server (its dummy
# driver needs no sound card) for the MIDI tests, clang-format for the
# formatting every change keeps, glibc's locale sources for a terminal in a
# Latin-1 locale; for the Debian package's tests, dpkg-dev (dpkg-shlibdeps
# for cpack, dpkg-parsechangelog), lintian, the desktop entry's and the
# metainfo's validators and xdg-user-dir.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  tmux pulseaudio pulseaudio-utils sox locales
  xvfb xdotool libxtst-dev
  jackd2
  dpkg-dev lintian desktop-file-utils appstream xdg-user-dirs
)

# ImageMagick's import for the README's pictures (scripts/screenshots.sh).
screenshot_packages=(imagemagick)

case "${1:-}" in
  "") packages=("${run_packages[@]}") ;;
  --test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  --screenshots) packages=("${run_packages[@]}" "${test_packages[@]}" "${screenshot_packages[@]}") ;;
  *)
    echo "usage: $0 [--test | --screenshots]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
lock_wait=600 # seconds
apt_get=("${sudo[@]}" apt-get -o "DPkg::Lock::Timeout=$lock_wait")

# apt-get waits for the dpkg lock by itself; the lock on the package lists,
# which `update` takes, it does not wait for, so that one is retried.
update() {
  local waited=0 log
  log=$(mktemp)
  until "${apt_get[@]}" update 2>"$log"; do
    if ! grep -q 'Could not get lock' "$log" || [ "$waited" -ge "$lock_wait" ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    echo "Waiting for another package manager to finish..." >&2
    sleep 5
    waited=$((waited + 5))
  done
  cat "$log" >&2
  rm -f "$log"
}

if ! "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"; then
  update
  "${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
fi
