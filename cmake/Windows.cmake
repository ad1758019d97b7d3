# What a Windows build (the mingw-w64 cross build of cmake/toolchains/mingw-w64.cmake) sets for
# every target: the libraries are tavrel.dll, wndsys.dll, winapi.dll and tavrel_data.dll beside
# the programs in bin/, with the compiler's runtime DLLs copied there, as they ship.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# zlib (for libpng and FreeType) linked in, not a DLL to ship.
set(ZLIB_USE_STATIC_LIBS ON)
# Windows 7 and later; windows.h without min and max macros.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)

# The C++ runtime the DLLs and programs share, found beside the cross compiler.
foreach(runtime IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(found STREQUAL runtime)
        # Not beside the compiler's libraries: the target's own lib/ holds libwinpthread.
        find_file(found_${runtime} ${runtime} PATHS /usr/${TAVREL_WINDOWS_TRIPLE}/lib NO_DEFAULT_PATH)
        set(found ${found_${runtime}})
    endif()
    if(EXISTS "${found}")
        file(COPY ${found} DESTINATION ${CMAKE_BINARY_DIR}/bin)
        list(APPEND TAVREL_WINDOWS_RUNTIME ${found})
    endif()
endforeach()
