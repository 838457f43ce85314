#!/usr/bin/env bash
# Instructions per frame of the sound unit (sound_frame in bench/chips_bench.cpp, 600 frames per case) with
# each chip playing, counted by callgrind: ./bench/chips_callgrind.sh BUILD_DIR [FILTER]
# BUILD_DIR is a release build with -DVIMBRA_BENCH=ON (target vimbra_bench).
set -euo pipefail
bench=$1/vimbra_bench
filter=${2:-'^BM_frame_(no_chip|.*_(tune|tones|tone))/iterations:600$'}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for name in $("$bench" --benchmark_list_tests=true --benchmark_filter="$filter"); do
    total=$(valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*sound_frame*' \
        "$bench" --benchmark_filter="^$name\$" 2>&1 | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p')
    printf '%-36s %10d\n' "$name" $((total / 600))
done
