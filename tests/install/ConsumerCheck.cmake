# Follows the integration guide: runs the block of shell commands that docs/integration.md marks as
# tested, as it is written, from a folder laid out like the repository (build/default is the build
# under test), then builds the documented loader once more against the same install with
# pkg-config. The loader offers no host services, so the module it opens must refuse to start:
# exit code 2 and the module's failure line on standard error.
foreach(var BINARY_DIR EXAMPLE_DIR GUIDE WORK_DIR LIBDIR CXX)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ConsumerCheck.cmake needs -D${var}=...")
    endif()
endforeach()

function(expect_refusal code err what)
    if(NOT code EQUAL 2)
        message(FATAL_ERROR "${what} answered ${code}, not 2:\n${err}")
    endif()
    if(NOT err MATCHES "Tavrel - ")
        message(FATAL_ERROR "${what} printed no failure line of the module:\n${err}")
    endif()
endfunction()

# The block is the first fenced shell block after the marker line.
set(marker "<!-- tests/install/ConsumerCheck.cmake runs the next block as it is written. -->")
file(READ ${GUIDE} guide)
string(FIND "${guide}" "${marker}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${GUIDE} has no line \"${marker}\"")
endif()
string(SUBSTRING "${guide}" ${at} -1 guide)
string(REGEX MATCH "\n```sh\n([^`]*)\n```" block "${guide}")
if(NOT block)
    message(FATAL_ERROR "${GUIDE} has no fenced sh block after \"${marker}\"")
endif()
set(block "${CMAKE_MATCH_1}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/repository/build ${WORK_DIR}/repository/docs/examples ${WORK_DIR}/tmp)
file(CREATE_LINK ${BINARY_DIR} ${WORK_DIR}/repository/build/default SYMBOLIC)
file(CREATE_LINK ${EXAMPLE_DIR} ${WORK_DIR}/repository/docs/examples/loader SYMBOLIC)
# mktemp makes the scratch folder here, and the example is built with the compiler under test.
set(ENV{TMPDIR} ${WORK_DIR}/tmp)
set(ENV{CXX} ${CXX})
file(SHA256 ${BINARY_DIR}/CMakeCache.txt cacheBefore)
execute_process(COMMAND bash -e -u -o pipefail -c "${block}" WORKING_DIRECTORY ${WORK_DIR}/repository
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect_refusal("${code}" "${out}\n${err}" "the guide's commands\n${block}\n")
# The build under test keeps its configuration: the install does not configure it again.
file(SHA256 ${BINARY_DIR}/CMakeCache.txt cacheAfter)
if(NOT cacheBefore STREQUAL cacheAfter)
    message(FATAL_ERROR "the guide's commands changed ${BINARY_DIR}/CMakeCache.txt")
endif()

file(GLOB prefixes LIST_DIRECTORIES true ${WORK_DIR}/tmp/*/prefix)
list(LENGTH prefixes count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the guide's commands made ${count} prefixes in ${WORK_DIR}/tmp, not 1")
endif()
set(prefix ${prefixes})

set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs tavrel RESULT_VARIABLE code OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know tavrel in ${prefix}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${CXX} -std=c++20 ${EXAMPLE_DIR}/main.cpp ${flags} -ldl -Wl,-rpath,${prefix}/${LIBDIR}
                        -o ${WORK_DIR}/pkg-config-loader
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the loader does not build with pkg-config's flags:\n${err}")
endif()
execute_process(COMMAND ${WORK_DIR}/pkg-config-loader ${prefix}/${LIBDIR}/libtavrel.so ${prefix}/share/tavrel
                RESULT_VARIABLE code ERROR_VARIABLE err)
expect_refusal("${code}" "${err}" "the pkg-config loader")

# A folder that is not the data folder is turned down before the module is opened.
execute_process(COMMAND ${WORK_DIR}/pkg-config-loader ${prefix}/${LIBDIR}/libtavrel.so ${prefix}/share
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "not a data folder")
    message(FATAL_ERROR "the loader took ${prefix}/share for a data folder (${code}):\n${err}")
endif()
