# Cross-build for the handheld's processor: 32-bit little-endian MIPS, release 1 (-march=mips32), with Debian's
# mipsel cross compiler and a sysroot of Debian's mipsel packages (tools/target.sh builds it; pass its path as
# -DVIMBRA_SYSROOT=DIR or in the environment). Programs run here under qemu-mipsel, which is also what ctest and
# the tests use to start them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE mipsel-linux-gnu)

if(NOT VIMBRA_SYSROOT AND DEFINED ENV{VIMBRA_SYSROOT})
  set(VIMBRA_SYSROOT $ENV{VIMBRA_SYSROOT})
endif()
if(NOT VIMBRA_SYSROOT)
  message(FATAL_ERROR "VIMBRA_SYSROOT is not set: build the sysroot with ./target-test.sh")
endif()
# try_compile projects read this file again and need the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VIMBRA_SYSROOT)
set(ENV{VIMBRA_SYSROOT} ${VIMBRA_SYSROOT})

set(CMAKE_FIND_ROOT_PATH ${VIMBRA_SYSROOT} /usr/mipsel-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The handheld runs release 1 of the instruction set. Its programs are plain executables: position-independent
# MIPS code reaches every global and every call through the GOT (a load and a spilled register each), which
# costs about 2% of a frame in the hot loops for nothing on a device that loads one program at a fixed place.
set(CMAKE_CXX_FLAGS_INIT "-march=mips32 -fno-pie")
# Libraries that the linked libraries need (libSDL's run-time closure) are found, not linked, through -rpath-link.
set(_vimbra_libdirs ${VIMBRA_SYSROOT}/lib/mipsel-linux-gnu ${VIMBRA_SYSROOT}/usr/lib/mipsel-linux-gnu
                    ${VIMBRA_SYSROOT}/usr/lib/mipsel-linux-gnu/pulseaudio)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-no-pie")
foreach(dir IN LISTS _vimbra_libdirs)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
endforeach()

list(JOIN _vimbra_libdirs ":" _vimbra_library_path)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel -L ${VIMBRA_SYSROOT} -E LD_LIBRARY_PATH=${_vimbra_library_path})
