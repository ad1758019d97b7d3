# Reads every include line of the contract, the module and the platform layer and finds the file
# each one names, as the compiler would (the including file's folder first, then the room's
# include roots). Each room may include only from the folders its row names:
#
#   the contract   contract/              nothing else, and of the system only the standard library
#   the module     src/                   the contract and its own tree; of the system only the
#                                         standard library and the sanitizer's interface
#   the platform   platform/              the contract and its own tree, never the module or the
#                                         sandbox; any system header
#   the GBK table  platform/gbk/          its own folder and the standard library alone, so that it
#                                         is the same on every system
#   the data       readers/               the contract, its own tree, the toolkit's data names and
#   readers                               the GBK table, never the module or the sandbox; the
#                                         standard library
#
# An include that names no file of the repository through the room's roots is a system header;
# one that names a file outside the room's folders breaks the rule, whichever way it is spelt.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "Rooms.cmake needs -DSOURCE_DIR=...")
endif()

# room | its folders | its include roots | the folders it may include from | system headers
set(ROOMS
    "contract|contract|contract|contract|standard"
    "module|src|src,contract|src,contract|standard,sanitizer"
    "platform|platform|.,contract|platform,contract|any"
    "GBK table|platform/gbk|.|platform/gbk|standard"
    "data readers|readers|readers,.,contract|readers,contract,platform/wndsys/DataName.h,platform/gbk|standard")

# Every include root of the project: the repository, the module's and the contract's.
set(PROJECT_ROOTS . src contract readers)

# The standard library's headers have bare names (<vector>, <cstdint>).
function(system_header_allowed header kinds result)
    set(allowed FALSE)
    if("standard" IN_LIST kinds AND header MATCHES "^[a-z_]+$")
        set(allowed TRUE)
    elseif("sanitizer" IN_LIST kinds AND header MATCHES "^sanitizer/[a-z_]+\\.h$")
        set(allowed TRUE)
    elseif("any" IN_LIST kinds)
        set(allowed TRUE)
    endif()
    set(${result} ${allowed} PARENT_SCOPE)
endfunction()

function(inside path folders result)
    set(found FALSE)
    foreach(folder IN LISTS folders)
        cmake_path(IS_PREFIX folder "${path}" NORMALIZE prefix)
        if(prefix)
            set(found TRUE)
        endif()
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

set(faults "")
set(count 0)
foreach(row IN LISTS ROOMS)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 room)
    list(GET row 1 folders)
    list(GET row 2 roots)
    list(GET row 3 may)
    list(GET row 4 system)
    foreach(list IN ITEMS folders roots may system)
        string(REPLACE "," ";" ${list} "${${list}}")
    endforeach()
    list(TRANSFORM folders PREPEND ${SOURCE_DIR}/)
    list(TRANSFORM roots PREPEND ${SOURCE_DIR}/)
    list(TRANSFORM may PREPEND ${SOURCE_DIR}/)

    set(files "")
    foreach(folder IN LISTS folders)
        file(GLOB_RECURSE found ${folder}/*.h ${folder}/*.hpp ${folder}/*.cpp ${folder}/*.inl)
        list(APPEND files ${found})
    endforeach()
    if(files STREQUAL "")
        message(FATAL_ERROR "the ${room} has no sources in ${folders}")
    endif()

    foreach(source IN LISTS files)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        cmake_path(GET source PARENT_PATH here)
        file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            math(EXPR count "${count} + 1")
            if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
                # A header named by a macro cannot be followed; only the platform may use one.
                if(NOT "any" IN_LIST system)
                    list(APPEND faults "${shown}: \"${line}\" names no header the ${room} may include")
                endif()
                continue()
            endif()
            set(quoted ${CMAKE_MATCH_1})
            set(header ${CMAKE_MATCH_2})
            set(candidates ${roots})
            if(quoted STREQUAL "\"")
                list(PREPEND candidates ${here})
            endif()
            set(resolved "")
            foreach(root IN LISTS candidates)
                if(EXISTS ${root}/${header} AND NOT IS_DIRECTORY ${root}/${header})
                    cmake_path(SET resolved NORMALIZE ${root}/${header})
                    break()
                endif()
            endforeach()
            if(resolved STREQUAL "")
                # A project header by any root of the project is no system header, even though this
                # room's roots do not reach it and the compiler would not find it either.
                foreach(root IN LISTS PROJECT_ROOTS)
                    if(EXISTS ${SOURCE_DIR}/${root}/${header} AND NOT IS_DIRECTORY ${SOURCE_DIR}/${root}/${header})
                        cmake_path(SET elsewhere NORMALIZE ${root}/${header})
                        list(APPEND faults "${shown}: ${header} is ${elsewhere}, outside what the ${room} may include")
                        set(resolved ${elsewhere})
                        break()
                    endif()
                endforeach()
                if(NOT resolved STREQUAL "")
                    continue()
                endif()
            endif()
            if(resolved STREQUAL "")
                system_header_allowed("${header}" "${system}" allowed)
                if(NOT allowed)
                    list(APPEND faults "${shown}: ${header} is in none of the ${room}'s include roots and is not a \
system header it may include (${system})")
                endif()
                continue()
            endif()
            inside(${resolved} "${may}" allowed)
            if(NOT allowed)
                file(RELATIVE_PATH target ${SOURCE_DIR} ${resolved})
                list(APPEND faults "${shown}: ${header} is ${target}, outside what the ${room} may include")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes across the rooms' rules:\n  ${text}")
endif()
message(STATUS "${count} include lines of the contract, the module and the platform keep to their rooms")
