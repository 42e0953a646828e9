#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer) and runs each for SECONDS (default 30),
# seeded with the project's own sample files where there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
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
    vgm_fuzz) cp tests/chip/reference/*.vgm "$corpus"/ ;;
    voice_bank_fuzz) [ -f build/fuzz/ST.BNK ] && cp build/fuzz/ST.BNK "$corpus"/ ;;
    qvm_reader_fuzz) cp fuzz/files/corpus/qvm/* "$corpus"/ ;;
    mus_import_fuzz) cp fuzz/files/corpus/mus/* "$corpus"/ ;;
  esac
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -seed=1 -print_final_stats=0 \
      -artifact_prefix="$work/" "$corpus" >"$work/$name.log" 2>&1; then
    echo "$name found a fault:"
    tail -n 40 "$work/$name.log"
    status=1
  fi
done
exit $status
