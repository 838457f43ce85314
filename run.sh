#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
vimbra_install_deps
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVIMBRA_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null
exec build/release/vimbra "$@"
