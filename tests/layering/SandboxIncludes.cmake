# Scans the include lines of the sandbox's lower rooms: the wire stands on nothing of the sandbox
# above it (GBK text alone), and the team server and the network never stand on the programs that
# drive them (the scenario language, the clients, play, demo, report).
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "SandboxIncludes.cmake needs -DSOURCE_DIR=...")
endif()

set(broken "")
set(scanned 0)

# Every quoted include of a source in the room must match `allowed` and must not match `forbidden`
# (an empty pattern holds nothing back).
function(check_room room allowed forbidden)
    file(GLOB_RECURSE files ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp)
    list(LENGTH files count)
    math(EXPR count "${scanned} + ${count}")
    set(scanned ${count} PARENT_SCOPE)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE relative)
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
            if(NOT allowed STREQUAL "" AND NOT header MATCHES "${allowed}")
                list(APPEND broken "${relative} includes \"${header}\": ${room} stands on nothing above it")
            elseif(NOT forbidden STREQUAL "" AND header MATCHES "${forbidden}")
                list(APPEND broken "${relative} includes \"${header}\": ${room} stands below it")
            endif()
        endforeach()
    endforeach()
    set(broken ${broken} PARENT_SCOPE)
endfunction()

set(PROGRAMS "^sandbox/(scenario|client|play|demo|report)/")
check_room(sandbox/wire "^sandbox/(wire/|text/|host/Gbk[.]h$)" "")
check_room(sandbox/server "" "${PROGRAMS}")
check_room(sandbox/net "" "${PROGRAMS}")

if(scanned EQUAL 0)
    message(FATAL_ERROR "no sandbox source found under ${SOURCE_DIR}")
endif()
if(broken)
    list(JOIN broken "\n  " text)
    message(FATAL_ERROR "the sandbox's rooms include upwards:\n  ${text}")
endif()
message(STATUS "${scanned} sources of sandbox/wire, sandbox/server and sandbox/net include nothing above them")
