#!/bin/sh
# run_fuzz.sh TARGET [SECONDS] [BUILD_DIR]: builds the libFuzzer binary for TARGET (jpeg,
# tga, raw, ...) with clang, turns the seed corpus into raw files and fuzzes for SECONDS
# (default 1800) at the lowest priority. New inputs land in BUILD_DIR/corpus-TARGET;
# a crashing input is written to BUILD_DIR/crash-TARGET-*: add it to
# fuzz/corpus/TARGET/ as a .hex file (xxd -p) once fixed.
set -eu
target=$1
seconds=${2:-1800}
here=$(cd "$(dirname "$0")" && pwd)
build=${3:-$here/../build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNORVEX_FUZZ=ON -DNORVEX_TESTS=OFF -DNORVEX_BENCH=OFF
fi
nice -n 19 cmake --build "$build" -j2 --target "fuzz_$target"
seeds=$build/seeds-$target
work=$build/corpus-$target
mkdir -p "$seeds" "$work"
for f in "$here/corpus/$target"/*; do
    case $f in
    *.hex) grep -v '^#' "$f" | xxd -r -p > "$seeds/$(basename "$f" .hex)" ;;
    *) cp "$f" "$seeds/" ;;
    esac
done
cd "$build"
exec nice -n 19 "./fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -artifact_prefix="$build/crash-$target-" -print_final_stats=1 "$work" "$seeds"
