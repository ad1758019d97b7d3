# Installs the build into a scratch prefix and builds the documented loader against it, once with
# the CMake package and once with pkg-config. The loader offers no host services, so the module it
# opens must refuse to start: exit code 2 and the module's failure line on standard error.
foreach(var BINARY_DIR EXAMPLE_DIR WORK_DIR LIBDIR CXX)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ConsumerCheck.cmake needs -D${var}=...")
    endif()
endforeach()

function(run_checked)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

function(expect_refusal loader)
    execute_process(COMMAND ${loader} ${WORK_DIR}/prefix/${LIBDIR}/libtavrel.so RESULT_VARIABLE code
                    ERROR_VARIABLE err)
    if(NOT code EQUAL 2)
        message(FATAL_ERROR "${loader} answered ${code}, not 2:\n${err}")
    endif()
    if(NOT err MATCHES "Tavrel - ")
        message(FATAL_ERROR "${loader} printed no failure line of the module:\n${err}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
run_checked(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${WORK_DIR}/prefix)

run_checked(${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${WORK_DIR}/cmake-build -G Ninja
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix)
run_checked(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
expect_refusal(${WORK_DIR}/cmake-build/loader)

set(ENV{PKG_CONFIG_PATH} ${WORK_DIR}/prefix/${LIBDIR}/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs tavrel RESULT_VARIABLE code OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know tavrel in ${WORK_DIR}/prefix")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
run_checked(${CXX} -std=c++20 ${EXAMPLE_DIR}/main.cpp ${flags} -ldl -Wl,-rpath,${WORK_DIR}/prefix/${LIBDIR}
            -o ${WORK_DIR}/pkg-config-loader)
expect_refusal(${WORK_DIR}/pkg-config-loader)
