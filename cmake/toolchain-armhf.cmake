# Cross-build for the camera's processor: 32-bit ARM (ARMv7, hard float,
# unsigned char), with Debian's cross toolchain and the armhf multiarch
# libraries. Programs run on a PC under user-mode emulation (qemu-arm).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# 64-bit file offsets: directory listings on a 64-bit host's file systems
# (under emulation, and on large flash file systems) carry offsets that a
# 32-bit off_t cannot hold, and readdir would stop early with EOVERFLOW.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -funsigned-char -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -funsigned-char -D_FILE_OFFSET_BITS=64")
# The armhf multiarch C and C++ libraries (libc6:armhf, libstdc++6:armhf) are
# what the programs load under emulation; "-L /usr/arm-linux-gnueabihf" would
# mix in the cross toolchain's own libc, whose forked children crash.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
# Package look-ups (pkg-config hints of FindOpenSSL, ...) see the armhf
# libraries only, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
