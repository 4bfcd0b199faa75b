# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compiler, its
# POSIX threads variant (std::thread and std::mutex need it). The programs
# built run here under Wine (cmake/WindowsDeps.cmake sets that up).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZELM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELM_MINGW_TRIPLE}-windres)

# Libraries, headers and packages come from the MinGW sysroot and from the
# dependencies that scripts/build-windows-deps.sh builds into the build
# folder (cmake/WindowsDeps.cmake adds that prefix), never from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZELM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

