# Cross build for Windows with Debian's mingw-w64 (POSIX threads). TAVREL_WINDOWS_ARCH picks the
# target: x86_64 (64-bit, the default) or i686 (32-bit). Programs the tests start run under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR), wine64 or wine for the 32-bit loader.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT TAVREL_WINDOWS_ARCH)
    set(TAVREL_WINDOWS_ARCH x86_64)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${TAVREL_WINDOWS_ARCH})
set(TAVREL_WINDOWS_TRIPLE ${TAVREL_WINDOWS_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${TAVREL_WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVREL_WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVREL_WINDOWS_TRIPLE}-windres)

# The target's own libraries, then the folder where scripts/windows-deps built FreeType and libpng.
set(CMAKE_FIND_ROOT_PATH /usr/${TAVREL_WINDOWS_TRIPLE} ${TAVREL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(TAVREL_WINDOWS_ARCH STREQUAL "x86_64")
    find_program(TAVREL_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
else()
    find_program(TAVREL_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
endif()
if(TAVREL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_WINE})
endif()
