# Installs the build under test into a scratch prefix, builds the example client of
# docs/examples/client against it, runs it on the installed module and data folder, and checks what
# it lived: the module started, the team's chat line came out in UTF-8, the picture shows the
# teammate's frame where the bundled package puts the status window and nothing else, and the
# release left no listener behind.
foreach(var BINARY_DIR EXAMPLE_DIR WORK_DIR LIBDIR CXX LIT_PIXELS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "ClientCheck.cmake needs -D${var}=...")
    endif()
endforeach()

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "${what} failed (${code}):\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("the install" ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})
run("configuring the client" ${CMAKE_COMMAND} -S ${EXAMPLE_DIR} -B ${WORK_DIR}/build -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX})
run("building the client" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
set(picture ${WORK_DIR}/team.png)
run("the client" ${WORK_DIR}/build/client ${prefix}/${LIBDIR}/libtavrel.so ${prefix}/share/tavrel ${picture})
set(lived "${out}")

# In order: started, joined (the chat line as UTF-8, not GBK bytes), both messages handled, the
# teammate leads, painted, released with every listener withdrawn.
set(expected "create 1" "chat 你成功加入队伍！当前分配模式为自由拾取！" "handled 1" "handled 1" "leader 1002"
             "painted ${picture}" "released, 0 hub listeners left")
set(rest "${lived}")
foreach(line IN LISTS expected)
    string(FIND "${rest}" "${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the client did not print \"${line}\" (in order):\n${lived}")
    endif()
    string(LENGTH "${line}\n" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()

# The status window of a teammate: window 481's place in the bundled package, the name over it.
run("counting the picture's pixels" ${LIT_PIXELS} ${picture} 0,130,120,200)
if(NOT out MATCHES "^800x600 inside=([0-9]+) outside=([0-9]+)")
    message(FATAL_ERROR "the picture is not the 800x600 desktop: ${out}")
endif()
if(CMAKE_MATCH_1 LESS 1000 OR NOT CMAKE_MATCH_2 EQUAL 0)
    message(FATAL_ERROR "the picture holds no teammate's frame alone at 0,130-120,200: ${out}")
endif()
