#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets (clang, libFuzzer) and runs each for SECONDS (default 20),
# seeded with the corpus kept beside it in fuzz/ (the tests' edge cases) and the
# project's own sample files. Prints each target's executions and corpus size.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in build/fuzz/fuzz/*/*_fuzz; do
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  case "$name" in
    qvm_reader_fuzz) cp fuzz/formats/corpus/qvm/* "$corpus"/ ;;
    mus_import_fuzz) cp fuzz/formats/corpus/mus/* "$corpus"/ ;;
    sbi_reader_fuzz) cp fuzz/formats/corpus/sbi/* "$corpus"/ ;;
    ibk_reader_fuzz) cp fuzz/formats/corpus/ibk/* "$corpus"/ ;;
    key_decoder_fuzz) cp fuzz/host/corpus/* "$corpus"/ ;;
    console_font_fuzz)
      cp fuzz/host/font_corpus/* "$corpus"/
      cp /usr/share/consolefonts/default8x16.psf.gz "$corpus"/ 2>/dev/null || true ;;
    voice_bank_fuzz)
      cp fuzz/formats/corpus/bank/* "$corpus"/
      if [ -f build/fuzz/ST.BNK ]; then cp build/fuzz/ST.BNK "$corpus"/; fi ;;
    vgm_fuzz) cp fuzz/vgm/corpus/* tests/chip/reference/*.vgm "$corpus"/ ;;
    *) echo "$name has no corpus in scripts/fuzz.sh"; status=1 ;;
  esac
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -seed=1 -print_final_stats=1 \
      -artifact_prefix="$work/" "$corpus" >"$work/$name.log" 2>&1; then
    echo "$name found a fault:"
    tail -n 40 "$work/$name.log"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
  echo "  ${runs:-?} executions, corpus $(ls "$corpus" | wc -l) files"
done
exit $status
