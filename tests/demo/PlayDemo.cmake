# Plays the bundled demo with its screenshots going into WORK_DIR, and fails unless it passes, writes
# every picture its scenario names, each a PNG with more on it than the bare desktop and none the
# same as another, and ends with its chat lines and where the pictures are. A demo scenario that
# does not turn the team server on itself is still played with it on.
#   cmake -DSANDBOX=... -DMODULE=... -DDATA_DIR=... -DWORK_DIR=... -P PlayDemo.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable SANDBOX MODULE DATA_DIR WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "PlayDemo.cmake needs -D${variable}=...")
    endif()
endforeach()

set(shots "${WORK_DIR}/shots")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${SANDBOX}" demo --module "${MODULE}" --data "${DATA_DIR}" --shots "${shots}"
                RESULT_VARIABLE result OUTPUT_VARIABLE trace ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the demo ended with ${result}:\n${errors}")
endif()

# The bare desktop of a started module, the measure of a picture that shows nothing.
file(WRITE "${WORK_DIR}/bare.scn" "start\nshot bare.png\n")
execute_process(COMMAND "${SANDBOX}" run "${WORK_DIR}/bare.scn" --module "${MODULE}" --data "${DATA_DIR}"
                        --shots "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the bare desktop could not be shot:\n${errors}")
endif()
file(SIZE "${WORK_DIR}/bare.png" bareSize)

file(STRINGS "${DATA_DIR}/scenarios/demo.scn" shotLines REGEX "^[ \t]*shot[ \t]")
if(NOT shotLines)
    message(FATAL_ERROR "the demo scenario takes no screenshot")
endif()
set(hashes "")
foreach(line IN LISTS shotLines)
    string(REGEX REPLACE "^[ \t]*shot[ \t]+([^ \t#]+).*$" "\\1" name "${line}")
    set(picture "${shots}/${name}")
    if(NOT EXISTS "${picture}")
        message(FATAL_ERROR "the demo did not write ${picture}")
    endif()
    file(READ "${picture}" signature LIMIT 8 HEX)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "${picture} is not a PNG")
    endif()
    file(SIZE "${picture}" size)
    if(NOT size GREATER bareSize)
        message(FATAL_ERROR "${picture} (${size} bytes) shows no more than the bare desktop (${bareSize} bytes)")
    endif()
    file(SHA256 "${picture}" hash)
    if(hash IN_LIST hashes)
        message(FATAL_ERROR "${picture} is the same picture as an earlier one")
    endif()
    list(APPEND hashes "${hash}")
    string(FIND "${trace}" "\n${name}\n" listed)
    if(listed EQUAL -1)
        message(FATAL_ERROR "the closing summary does not list ${name}")
    endif()
endforeach()

string(REGEX MATCH "\n== Chat lines ==\n[^\n=][^\n]*\n" chat "${trace}")
if(NOT chat)
    message(FATAL_ERROR "the demo does not end with its chat lines")
endif()
string(FIND "${trace}" "\n== Screenshots in " where)
if(where EQUAL -1)
    message(FATAL_ERROR "the demo does not say where its pictures are")
endif()

# The command turns the server on: a demo of the same data that leaves it off still gets answers.
set(quiet "${WORK_DIR}/quiet-data")
file(COPY "${DATA_DIR}/Data" DESTINATION "${quiet}")
file(WRITE "${quiet}/scenarios/demo.scn"
     "player role=1001 name=p obj=11:0\nchar role=1002 name=q obj=12:0\nstart\n"
     "call InviteByRoleId 1002\nexpect server recv TeamInfo *\n")
execute_process(COMMAND "${SANDBOX}" demo --module "${MODULE}" --data "${quiet}" --shots "${WORK_DIR}/quiet-shots"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the demo command did not turn the team server on:\n${errors}")
endif()
