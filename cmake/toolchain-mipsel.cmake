# Cross build for the receiver: MIPS32 release 1, little-endian, Linux,
# with Debian's mipsel-linux-gnu compilers (g++-mipsel-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mipsel)

set(EVLOGUE_CROSS_PREFIX mipsel-linux-gnu-)
set(CMAKE_C_COMPILER ${EVLOGUE_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${EVLOGUE_CROSS_PREFIX}g++)
set(CMAKE_AR ${EVLOGUE_CROSS_PREFIX}ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${EVLOGUE_CROSS_PREFIX}ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${EVLOGUE_CROSS_PREFIX}strip CACHE FILEPATH "")

# The receiver's processor: MIPS32 release 1, hard float ABI o32, little-endian.
set(CMAKE_C_FLAGS_INIT "-march=mips32 -EL")
set(CMAKE_CXX_FLAGS_INIT "-march=mips32 -EL")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Libraries and headers come from the cross sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/mipsel-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under user-mode emulation.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mipsel -L /usr/mipsel-linux-gnu)
