# Sourced by target-test.sh and bench.sh: the mipsel sysroot for the cross-build and the qemu instruction counter.
# Debian's mipsel packages cannot be installed beside the host's (the security-updated host libraries have no
# mipsel twin), so apt-get with a private state directory downloads them and dpkg -x unpacks them into a sysroot.
# Everything is kept in a cache (VIMBRA_TARGET_CACHE, by default ~/.cache/vimbra-target) so that re-runs only
# check a stamp; a machine without one builds it from nothing.

VIMBRA_TARGET_CACHE=${VIMBRA_TARGET_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vimbra-target}
# Run-time libraries whose closure apt resolves (libSDL pulls ALSA, PulseAudio, X11, libcaca and what they need),
# and the development packages whose headers, static libraries and link names the build uses.
VIMBRA_SYSROOT_RUNTIME="libc6 libstdc++6 libsdl1.2debian zlib1g libpng16-16"
VIMBRA_SYSROOT_DEV="libsdl1.2-dev zlib1g-dev libpng-dev libgtest-dev libgmock-dev"

# apt-get with its own lists, cache and status file, for architecture $1, reading the sources from $2 (a
# sources.list.d-style folder).
vimbra_private_apt() {
    local arch=$1 parts=$2
    shift 2
    local d=$VIMBRA_TARGET_CACHE/apt-$arch
    mkdir -p "$d/lists/partial" "$d/cache/archives/partial"
    touch "$d/status"
    apt-get -q -o Dir::State="$d" -o Dir::State::Lists="$d/lists" -o Dir::State::status="$d/status" \
        -o Dir::Cache="$d/cache" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$parts" \
        -o APT::Architecture="$arch" -o APT::Architectures::="$arch" -o APT::Sandbox::User=root "$@"
}

# Builds the sysroot when it is missing or was built from another package list; sets VIMBRA_SYSROOT.
vimbra_sysroot() {
    VIMBRA_SYSROOT=$VIMBRA_TARGET_CACHE/sysroot
    local stamp="$VIMBRA_SYSROOT_RUNTIME | $VIMBRA_SYSROOT_DEV"
    if [ -f "$VIMBRA_SYSROOT/.complete" ] && [ "$(cat "$VIMBRA_SYSROOT/.complete")" = "$stamp" ]; then
        return 0
    fi
    echo "target: assembling the mipsel sysroot in $VIMBRA_SYSROOT"
    local parts=$VIMBRA_TARGET_CACHE/sources
    mkdir -p "$parts"
    # The machine's own binary sources; the old one-line format may live in sources.list itself.
    rm -f "$parts"/*
    cp /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list "$parts"/ 2>/dev/null || true
    [ -s /etc/apt/sources.list ] && cp /etc/apt/sources.list "$parts/machine.list"
    vimbra_private_apt mipsel "$parts" update >/dev/null
    local runtime
    runtime=$(vimbra_private_apt mipsel "$parts" -s install --no-install-recommends $VIMBRA_SYSROOT_RUNTIME |
        awk '/^Inst /{print $2}')
    [ -n "$runtime" ] || { echo "target: apt could not resolve the mipsel run-time libraries"; return 1; }
    local debs=$VIMBRA_TARGET_CACHE/debs
    rm -rf "$debs" "$VIMBRA_SYSROOT"
    mkdir -p "$debs" "$VIMBRA_SYSROOT"
    # shellcheck disable=SC2086
    (cd "$debs" && vimbra_private_apt mipsel "$parts" download $runtime $VIMBRA_SYSROOT_DEV >/dev/null)
    local n=0
    for deb in "$debs"/*.deb; do
        dpkg -x "$deb" "$VIMBRA_SYSROOT"
        n=$((n + 1))
    done
    # Absolute links (libfoo.so -> /lib/mipsel-linux-gnu/libfoo.so.1) would point into the host: make them relative.
    local link target
    while IFS= read -r -d '' link; do
        target=$(readlink "$link")
        case $target in
            /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$VIMBRA_SYSROOT$target")" "$link" ;;
        esac
    done < <(find "$VIMBRA_SYSROOT" -type l -print0)
    rm -rf "$debs"
    echo "$stamp" >"$VIMBRA_SYSROOT/.complete"
    echo "target: sysroot of $n packages ready"
}

# Builds the qemu plugin that counts guest instructions (tools/insn_count.cpp) against the plugin header of
# Debian's qemu source package; sets VIMBRA_INSN_PLUGIN.
vimbra_insn_plugin() {
    local dir=$VIMBRA_TARGET_CACHE/qemu-plugin
    VIMBRA_INSN_PLUGIN=$dir/libinsn_count.so
    if [ ! -f "$dir/include/qemu/qemu-plugin.h" ]; then
        echo "target: fetching qemu's plugin header from Debian's qemu source package"
        local parts=$VIMBRA_TARGET_CACHE/sources-src
        mkdir -p "$parts" "$dir/src"
        rm -f "$parts"/*
        local f
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -e "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$parts/$(basename "$f")"
        done
        for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list; do
            [ -s "$f" ] && sed -n 's/^deb /deb-src /p' "$f" >"$parts/$(basename "$f" .list)-src.list"
        done
        vimbra_private_apt amd64 "$parts" update >/dev/null
        (cd "$dir/src" && vimbra_private_apt amd64 "$parts" source --download-only qemu >/dev/null)
        mkdir -p "$dir/include/qemu"
        tar -xJOf "$dir"/src/qemu_*.orig.tar.* --wildcards '*/include/qemu/qemu-plugin.h' \
            >"$dir/include/qemu/qemu-plugin.h.part"
        mv "$dir/include/qemu/qemu-plugin.h.part" "$dir/include/qemu/qemu-plugin.h"
        rm -rf "$dir/src"
    fi
    if [ ! -f "$VIMBRA_INSN_PLUGIN" ] || [ tools/insn_count.cpp -nt "$VIMBRA_INSN_PLUGIN" ]; then
        g++ -std=c++20 -O2 -Wall -Wextra -shared -fPIC -I "$dir/include" -o "$VIMBRA_INSN_PLUGIN" tools/insn_count.cpp
    fi
}

# The command that runs a mipsel program here: qemu's user-mode emulator with the sysroot's loader and libraries.
vimbra_target_emulator() {
    local s=$VIMBRA_SYSROOT
    VIMBRA_EMULATOR=(qemu-mipsel -L "$s" -E
        "LD_LIBRARY_PATH=$s/lib/mipsel-linux-gnu:$s/usr/lib/mipsel-linux-gnu:$s/usr/lib/mipsel-linux-gnu/pulseaudio")
}

# Configures the cross-build in build/target (optimised like the handheld's program); extra arguments go to cmake.
vimbra_target_configure() {
    cmake -S . -B build/target -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/mipsel-linux-gnu.cmake" \
        -DVIMBRA_SYSROOT="$VIMBRA_SYSROOT" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
