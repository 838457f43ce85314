#!/usr/bin/env bash
# Speed figures for the handheld: median frames per second of the optimised runner over 5 runs, and host
# instructions per emulated frame from callgrind ((1200-frame run - 600-frame run) / 600, which cancels start-up).
# ./bench.sh [--quick]   (--quick: one run of 300 frames per image, no callgrind; used as a CI smoke)
# ./bench.sh --target    MIPS instructions per emulated frame of the cross-built runner (as ./target-test.sh builds
#                        it) under qemu-mipsel, counted by our qemu plugin (tools/insn_count.cpp), the same way.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
quick=0 target=0
[ "${1:-}" = "--quick" ] && quick=1
[ "${1:-}" = "--target" ] && target=1
if [ $target = 1 ]; then
    vimbra_install_deps target
    . tools/target.sh
    vimbra_sysroot
    vimbra_insn_plugin
    vimbra_target_emulator
    vimbra_target_configure
    cmake --build build/target -j"$(nproc)" --target vimbra-headless >/dev/null
    runner=build/target/vimbra-headless
else
    vimbra_install_deps
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVIMBRA_TESTS=OFF >/dev/null
    cmake --build build/release -j"$(nproc)" --target vimbra-headless >/dev/null
    runner=build/release/vimbra-headless
fi
roms=../shared/roms/nes
nsf=../shared/roms/nsf

# name | image | extra options (BladeBuster: Start pressed to get into play; the tunes: A starts them). The
# three tunes are one test program built for the console alone and with a VRC6 or a VRC7.
images=(
    "NROM game (Jet Paco)|$roms/rb_jetpaco.nes|"
    "sprite-heavy demo (Sprite Cans)|$roms/spritecans.nes|"
    "MMC1 game (Nova the Squirrel)|$roms/rb_novathesquirrel.nes|"
    "MMC3 game in play (Blade Buster)|$roms/BladeBuster.nes|--press 300-307:S"
    "UxROM game (Cheril the Goddess)|$roms/rb_cheril-the-goddess.nes|"
    "console tune playing (db_apu)|$nsf/db_apu.nsf|--press 5-8:A"
    "VRC6 tune playing (db_vrc6)|$nsf/db_vrc6.nsf|--press 5-8:A"
    "VRC7 tune playing (db_vrc7)|$nsf/db_vrc7.nsf|--press 5-8:A"
)

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export VIMBRA_HOME=$home

if [ $target = 1 ]; then
    printf '| image | MIPS instructions/frame |\n|---|---|\n'
    for entry in "${images[@]}"; do
        IFS='|' read -r name image extra <<<"$entry"
        mips() {
            # A fresh data directory each time, so that battery RAM from one run does not start the next.
            rm -rf "${home:?}"/* && mkdir -p "$home"
            # shellcheck disable=SC2086
            "${VIMBRA_EMULATOR[@]}" -plugin "$VIMBRA_INSN_PLUGIN,out=$home/insns" $runner --frames "$1" $extra \
                "$image" >/dev/null 2>&1
            sed -n 's/^insns=//p' "$home/insns"
        }
        a=$(mips 600) b=$(mips 1200)
        printf '| %s | %s |\n' "$name" "$(((b - a) / 600))"
    done
    exit 0
fi

printf '| image | fps (median of 5, 3000 frames) | instructions/frame | peak RSS |\n|---|---|---|---|\n'
for entry in "${images[@]}"; do
    IFS='|' read -r name image extra <<<"$entry"
    frames=3000 runs=5
    [ $quick = 1 ] && frames=300 runs=1
    fpss=()
    for _ in $(seq $runs); do
        # shellcheck disable=SC2086
        line=$($runner --bench --frames $frames $extra "$image" 2>/dev/null | grep '^frames=')
        fpss+=("$(sed 's/.*fps=//' <<<"$line")")
    done
    median=$(printf '%s\n' "${fpss[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    per_frame="-" rss="-"
    if [ $quick = 0 ] && command -v valgrind >/dev/null; then
        ir() {
            # shellcheck disable=SC2086
            valgrind --tool=callgrind --callgrind-out-file=/dev/null $runner --frames "$1" $extra "$image" 2>&1 \
                >/dev/null | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
        }
        a=$(ir 600) b=$(ir 1200)
        per_frame=$(((b - a) / 600))
    fi
    if [ -x /usr/bin/time ]; then
        # shellcheck disable=SC2086
        kb=$(/usr/bin/time -f '%M' $runner --frames 1200 $extra "$image" 2>&1 >/dev/null | tail -n 1)
        rss="$((kb / 1024)) MB"
    fi
    printf '| %s | %s | %s | %s |\n' "$name" "$median" "$per_frame" "$rss"
done
