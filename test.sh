#!/usr/bin/env bash
# Installs what is missing, builds the debug build under ASan and UBSan and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
vimbra_install_deps
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVIMBRA_SANITIZE=ON -DVIMBRA_TESTS=ON
cmake --build build/test -j"$(nproc)"
cd build/test
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j"$(nproc)" "$@"
