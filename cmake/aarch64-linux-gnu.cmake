# Cross build for ARM64 with Debian's cross compiler and the arm64 multiarch libraries (scripts/test --arm64). The
# programs run under qemu's user emulation, so test discovery and CTest run them as on the machine itself; the
# programs the tests start run under it as well (tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkg-config reads the arm64 libraries' descriptions only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
# qemu runs each program with its own loader, /lib/ld-linux-aarch64.so.1 of the arm64 C library beside the machine's
# own, as an arm64 Debian system does. Not with the cross toolchain's root as -L: its loader (an older build of the
# same glibc) would load that arm64 C library through the machine's loader cache, and the app hangs in its first
# pthread_create, which walks the loader's list of cached thread stacks as the other build lays it out.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
