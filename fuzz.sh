#!/usr/bin/env bash
# ./fuzz.sh TARGET SECONDS   (TARGET: rom, state, config, run, or all)
# Builds the libFuzzer targets with clang, seeds them from ../shared/roms and tests/fuzz/corpus, and runs them.
# Findings are written to fuzz-out/TARGET/; keep each minimised crasher in tests/fuzz/corpus/TARGET/.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
vimbra_install_deps
target=${1:?usage: ./fuzz.sh TARGET SECONDS}
seconds=${2:-60}
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMBRA_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$(nproc)" >/dev/null

seed() {
    local t=$1 dir=fuzz-out/$1/seeds
    mkdir -p "$dir" "fuzz-out/$t/corpus"
    case $t in
        rom|run) find ../shared/roms -type f \( -iname '*.nes' -o -iname '*.unf' -o -iname '*.unif' -o -iname '*.fds' -o -iname '*.nsf' \) \
                     -size -300k -exec cp -n {} "$dir/" \; ;;
        config) printf 'Sound Enabled = 0\nROM Path = /x/\n; c\nWindowed\n' >"$dir/cfg1"
                printf 'Palette Hue = 2147483647\nPalette Saturation = -9\nState Path = state\nDevice0 = 5\n' >"$dir/cfg2" ;;
        # The first byte picks the board the state is loaded into (fuzz/fuzz_entries.cpp).
        state) for b in 0 1 2 3 4 5; do printf "\\$b"'NST\0\0\1\0\0END\0\0\0\0\0' >"$dir/empty$b"; done
               { printf '\1'; gzip -dc tests/state/data/frame_counter.state.gz; } >"$dir/mmc1" ;;
    esac
    [ -d "tests/fuzz/corpus/$t" ] && cp -n tests/fuzz/corpus/$t/* "$dir/" 2>/dev/null || true
}

run() {
    local t=$1
    seed "$t"
    echo "== fuzz_$t for ${seconds}s"
    # Absolute paths: the targets change their working directory, and libFuzzer reads seeds lazily.
    local dir=$PWD/fuzz-out/$t
    ASAN_OPTIONS=detect_leaks=1 build/fuzz/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=1100000 -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "$dir/seeds" 2>&1 | tail -n 12
}

if [ "$target" = all ]; then
    for t in rom state config run; do run "$t"; done
else
    run "$target"
fi
