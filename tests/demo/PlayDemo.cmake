# Plays the bundled demo with its screenshots going into WORK_DIR, and fails unless it passes, writes
# every picture its scenario names, each a PNG with more on it than the bare desktop and none the
# same as another, and tells its story in a screenful a chapter: every chapter's title in order with
# its chat lines and pictures, no trace line, and a closing count. The full trace goes to --trace
# FILE, the very trace `run` prints, or with -v to the output between the titles. A demo scenario
# that does not turn the team server on itself is still played with it on.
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
    string(FIND "${trace}" "\n   picture  ${picture}\n" listed)
    if(listed EQUAL -1)
        message(FATAL_ERROR "the story does not tell ${picture}")
    endif()
endforeach()

# The story: each title as its chapter starts, the pictures and chat lines under it, and no trace.
file(STRINGS "${DATA_DIR}/scenarios/demo.scn" titleLines ENCODING UTF-8 REGEX "^[ \t]*title[ \t]")
list(LENGTH titleLines chapters)
if(chapters LESS 2)
    message(FATAL_ERROR "the demo scenario has no chapters")
endif()
set(rest "${trace}")
foreach(line IN LISTS titleLines)
    string(REGEX REPLACE "^[ \t]*title[ \t]+" "" title "${line}")
    string(FIND "${rest}" "\n${title}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the story does not tell \"${title}\" after the chapters before it:\n${trace}")
    endif()
    string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
string(REGEX MATCHALL "\n   chat     [^\n]+" chat "${trace}")
if(NOT chat)
    message(FATAL_ERROR "the story tells no chat line:\n${trace}")
endif()
string(REGEX MATCHALL "\n[^\n]*" lines "${trace}")
list(LENGTH lines lineCount)
if(lineCount GREATER_EQUAL 200)
    message(FATAL_ERROR "the story takes ${lineCount} lines")
endif()
if(trace MATCHES "\n(listen|send|create|snapshot|server|handled) ")
    message(FATAL_ERROR "the story holds trace lines:\n${trace}")
endif()
list(LENGTH shotLines pictures)
if(NOT trace MATCHES "\nThe demo played to its end: ${chapters} chapters, [0-9]+ chat lines, ${pictures} pictures in [^\n]+\n$")
    message(FATAL_ERROR "the story does not end with its count:\n${trace}")
endif()

# The full trace: to a file, as `run` prints it for the same scenario; or on the output, each
# chapter's title before its steps.
execute_process(COMMAND "${SANDBOX}" demo --module "${MODULE}" --data "${DATA_DIR}" --shots "${shots}"
                        --trace "${WORK_DIR}/demo.trace"
                RESULT_VARIABLE result OUTPUT_VARIABLE story ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT story STREQUAL trace)
    message(FATAL_ERROR "the demo with --trace ended with ${result} or told another story:\n${errors}")
endif()
execute_process(COMMAND "${SANDBOX}" run "${DATA_DIR}/scenarios/demo.scn" --module "${MODULE}" --data "${DATA_DIR}"
                        --shots "${shots}"
                RESULT_VARIABLE result OUTPUT_VARIABLE runTrace ERROR_VARIABLE errors)
file(READ "${WORK_DIR}/demo.trace" fileTrace)
if(NOT result EQUAL 0 OR NOT fileTrace STREQUAL runTrace)
    message(FATAL_ERROR "the demo's --trace file is not the trace of `run` (exit ${result}):\n${errors}")
endif()
execute_process(COMMAND "${SANDBOX}" demo -v --module "${MODULE}" --data "${DATA_DIR}" --shots "${shots}"
                RESULT_VARIABLE result OUTPUT_VARIABLE verbose ERROR_VARIABLE errors)
list(GET titleLines 0 first)
string(REGEX REPLACE "^[ \t]*title[ \t]+" "" first "${first}")
string(FIND "${verbose}" "\n== ${first} ==\nserver recv RecruitFirstPage " titled)
if(NOT result EQUAL 0 OR titled EQUAL -1 OR NOT verbose MATCHES "^listen ")
    message(FATAL_ERROR "the demo with -v does not show the trace with its titles (exit ${result}):\n${errors}")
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
