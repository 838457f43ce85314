# Sourced by run.sh, test.sh, bench.sh and target-test.sh: installs the Debian packages the build needs.
# vimbra_install_deps [target]: with an argument, also what the mipsel cross-build needs.
# One list for everything; add new dependencies here only.
VIMBRA_PACKAGES="g++ cmake make libsdl1.2-dev zlib1g-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev cc65 clang-14 libclang-rt-14-dev time valgrind xvfb xdotool imagemagick"
# What ./target-test.sh and ./bench.sh --target add for the handheld's processor: the cross compiler and qemu's
# user-mode emulator (the mipsel libraries themselves are unpacked into a private sysroot, not installed).
VIMBRA_TARGET_PACKAGES="g++-mipsel-linux-gnu qemu-user"

vimbra_install_deps() {
    local missing=""
    for p in $VIMBRA_PACKAGES ${1:+$VIMBRA_TARGET_PACKAGES}; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update && apt-get install -y --no-install-recommends $missing
    else
        echo "missing packages; run as root:"
        echo "  apt-get install -y$missing"
        exit 1
    fi
}
