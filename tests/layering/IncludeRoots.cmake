# Compiles one-line probe sources with a room's own compile command, as the build recorded it in
# compile_commands.json (include roots, inherited ones too, and every flag): a probe that includes a
# declaration the room may use must compile, one that includes a header of a room it may not see
# must fail because that header is not found. The module sees the contract and its own tree; the
# platform sees the contract and, from the repository root, its own tree, but not the module's
# roots.
foreach(var BINARY_DIR SOURCE_DIR WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "IncludeRoots.cmake needs -D${var}=...")
    endif()
endforeach()

# room | the folder of its sources | headers it must reach | headers it must not find
set(ROOMS
    "module|src/|tavrel/Tavrel.h,tavrel/Listeners.h,host/HostServices.h,host/NoticeRecord.h,toolkit/XWindow.h,\
tavrel/TeamMemberInfo.h|sandbox/host/World.h,sandbox/host/SandboxHost.h,platform/wndsys/Surface.h,\
platform/win/DebugOutput.h,src/module/CTavrel.h,contract/host/HostServices.h"
    "platform|platform/wndsys/|toolkit/XWindow.h,host/HostServices.h,tavrel/Tavrel.h,platform/win/DebugOutput.h|\
module/CTavrel.h,team/CTeamRoster.h,ui/status/CStatusWnd.h")

file(READ ${BINARY_DIR}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The recorded compile command of the first source under prefix, without its source, object and
# dependency file: the probe goes in their place.
function(room_command prefix arguments_out directory_out)
    set(command "")
    foreach(i RANGE ${last})
        string(JSON file GET "${commands}" ${i} file)
        cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE relative)
        if(relative MATCHES "^${prefix}")
            string(JSON command GET "${commands}" ${i} command)
            string(JSON directory GET "${commands}" ${i} directory)
            break()
        endif()
    endforeach()
    if(command STREQUAL "")
        message(FATAL_ERROR "${BINARY_DIR}/compile_commands.json has no compile command of a source in ${prefix}")
    endif()
    separate_arguments(arguments UNIX_COMMAND "${command}")
    set(probe_arguments "")
    set(skip_next FALSE)
    foreach(argument IN LISTS arguments)
        if(skip_next)
            set(skip_next FALSE)
        elseif(argument MATCHES "^-(o|c|MF|MT)$")
            set(skip_next TRUE)
        elseif(argument MATCHES "^-(MD|MMD)$")
        else()
            list(APPEND probe_arguments "${argument}")
        endif()
    endforeach()
    set(${arguments_out} "${probe_arguments}" PARENT_SCOPE)
    set(${directory_out} "${directory}" PARENT_SCOPE)
endfunction()

function(compile_probe room header result output)
    string(MAKE_C_IDENTIFIER "${room}/${header}" name)
    file(WRITE ${WORK_DIR}/${name}.cpp "#include \"${header}\"\n")
    execute_process(COMMAND ${probe_arguments} -c ${WORK_DIR}/${name}.cpp -o ${WORK_DIR}/${name}.o
                    WORKING_DIRECTORY ${probe_directory} RESULT_VARIABLE code OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

foreach(row IN LISTS ROOMS)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 room)
    list(GET row 1 prefix)
    list(GET row 2 allowed)
    list(GET row 3 forbidden)
    string(REPLACE "," ";" allowed "${allowed}")
    string(REPLACE "," ";" forbidden "${forbidden}")
    room_command(${prefix} probe_arguments probe_directory)

    foreach(header IN LISTS allowed)
        compile_probe(${room} ${header} code output)
        if(NOT code EQUAL 0)
            message(FATAL_ERROR "a ${room} source cannot include \"${header}\":\n${output}")
        endif()
    endforeach()

    foreach(header IN LISTS forbidden)
        compile_probe(${room} ${header} code output)
        if(code EQUAL 0)
            message(FATAL_ERROR "a ${room} source can include \"${header}\"")
        endif()
        string(REPLACE "." "\\." pattern "${header}")
        if(NOT output MATCHES "${pattern}: No such file or directory|'${pattern}' file not found")
            message(FATAL_ERROR "including \"${header}\" in the ${room} failed for another reason than a missing header:\n${output}")
        endif()
    endforeach()
    message(STATUS "${room} sources see ${allowed} and none of ${forbidden}")
endforeach()

# The contract stands alone: each of its headers compiles with contract/ as the only include root.
room_command(src/ module_arguments probe_directory)
set(probe_arguments "")
set(skip_next FALSE)
foreach(argument IN LISTS module_arguments)
    if(skip_next)
        set(skip_next FALSE)
    elseif(argument MATCHES "^-(I|isystem|iquote)$")
        set(skip_next TRUE)
    elseif(NOT argument MATCHES "^-(I|isystem|iquote)")
        list(APPEND probe_arguments "${argument}")
    endif()
endforeach()
list(APPEND probe_arguments -I${SOURCE_DIR}/contract)
file(GLOB_RECURSE contract_headers RELATIVE ${SOURCE_DIR}/contract ${SOURCE_DIR}/contract/*.h)
foreach(header IN LISTS contract_headers)
    compile_probe(contract ${header} code output)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "\"${header}\" does not compile with the contract alone:\n${output}")
    endif()
endforeach()
list(LENGTH contract_headers count)
message(STATUS "each of the ${count} contract headers compiles with the contract alone")
