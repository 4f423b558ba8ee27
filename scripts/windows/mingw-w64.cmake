# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model: Qt and
# std::thread need it). Libraries come from the Windows prefix that build.sh fills.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

if(DEFINED ENV{PIAOBAO_WIN_PREFIX})
  set(PIAOBAO_WIN_PREFIX "$ENV{PIAOBAO_WIN_PREFIX}")
elseif(NOT PIAOBAO_WIN_PREFIX)
  set(PIAOBAO_WIN_PREFIX /var/cache/piaobao-win)
endif()
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${PIAOBAO_WIN_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${PIAOBAO_WIN_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the Windows prefix, never this machine's Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${PIAOBAO_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One executable without MinGW runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
