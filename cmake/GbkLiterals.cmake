# Every text the player sees is GBK. Sources are UTF-8; the module and the tests that compare its
# texts are compiled with an execution character set of GBK. Configure stops on a compiler that
# cannot do that.
include(CheckCXXSourceCompiles)

set(TAVREL_GBK_FLAGS -finput-charset=UTF-8 -fexec-charset=GBK)
if(TAVREL_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang has no -fexec-charset other than UTF-8. The fuzz build alone may keep UTF-8 literals:
    # byte values of texts do not matter for finding crashes, and no text is compared there.
    set(TAVREL_GBK_FLAGS "")
    message(STATUS "fuzz build: texts stay UTF-8 literals")
else()
    set(CMAKE_REQUIRED_FLAGS "-finput-charset=UTF-8 -fexec-charset=GBK")
    check_cxx_source_compiles([=[
        static_assert(sizeof("您") == 3, "two bytes and a NUL");
        static_assert(static_cast<unsigned char>("您"[0]) == 0xC4 &&
                      static_cast<unsigned char>("您"[1]) == 0xFA, "GBK bytes of the character");
        int main() { return 0; }
    ]=] TAVREL_COMPILER_HAS_GBK)
    unset(CMAKE_REQUIRED_FLAGS)
    if(NOT TAVREL_COMPILER_HAS_GBK)
        message(FATAL_ERROR
            "The compiler ${CMAKE_CXX_COMPILER} cannot compile string literals to GBK "
            "(-fexec-charset=GBK). Use GCC with iconv support.")
    endif()
endif()

function(tavrel_use_gbk_literals target)
    target_compile_options(${target} PRIVATE ${TAVREL_GBK_FLAGS})
endfunction()
