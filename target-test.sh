#!/usr/bin/env bash
# The handheld's own target: cross-builds core, vimbra-headless, the tests and vimbra for 32-bit little-endian
# MIPS (-march=mips32) against a sysroot of Debian's mipsel packages, and runs the whole suite under qemu-mipsel.
# The ROM table's rows there also compare every output with the host's runner, and target.float-check looks for
# floating point in the per-frame code. Installs what is missing (as root); the sysroot is cached (tools/target.sh).
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
vimbra_install_deps target
. tools/target.sh
vimbra_sysroot
jobs=$(nproc)
# The host's own optimised runner, which the mipsel one must match.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVIMBRA_TESTS=OFF >/dev/null
nice -n 10 cmake --build build/release -j"$jobs" --target vimbra-headless >/dev/null
vimbra_target_configure -DVIMBRA_TESTS=ON -DVIMBRA_HOST_RUNNER="$PWD/build/release/vimbra-headless"
nice -n 10 cmake --build build/target -j"$jobs"
cd build/target
ctest --output-on-failure -j"$jobs" "$@"
