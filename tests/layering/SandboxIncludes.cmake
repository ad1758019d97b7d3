# Reads the include lines of every sandbox source and checks each against its room's row below.
# A quoted include names a sandbox room (sandbox/ROOM/...), the contract the module shares with
# its host (host/, tavrel/), the GBK table (platform/gbk/), which the text room converts with
# though it has no toolkit, or the toolkit (toolkit/, platform/), which only the rooms that draw or
# read the UI package may use; anything else breaks the rule, and so does a sandbox folder that has
# no row. The rooms without the toolkit include none of its libraries' headers either, so that the
# team server's program stays headless.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE_DIR)
    message(FATAL_ERROR "SandboxIncludes.cmake needs -DSOURCE_DIR=...")
endif()

# Bottom up: room | the sandbox rooms it may include besides itself | toolkit (yes or no). "data"
# stands for the data readers' library (readers/, included as "data/..."), "gbk" for the GBK table
# (platform/gbk/), both below every room.
set(ROOMS
    "text|gbk|no"
    "wire|text|no"
    "world|text,wire|no"
    "trace||no"
    "screen|text,trace|yes"
    "loader|text|no"
    "program||no"
    "host|text,wire,world,data,trace,screen,loader|yes"
    "server|text,wire,world,trace|no"
    "worldfile|text,wire,world,trace,server|no"
    "net|text,wire,world,trace,server|no"
    "rig|text,wire,world,data,trace,screen,loader,host,server|yes"
    "scenario|text,wire,world,data,trace,screen,loader,program,host,server,rig,worldfile,net|yes"
    "client|text,wire,world,data,trace,screen,loader,program,host,server,rig,worldfile,net,scenario|yes"
    "play|text,wire,world,data,trace,screen,loader,program,host,server,rig,worldfile,net,scenario|yes"
    "demo|text,wire,world,data,trace,screen,loader,program,host,server,rig,worldfile,net,scenario|yes"
    "report|text,wire,world,data,trace,screen,loader,program,host,server,rig,worldfile,net,scenario|yes")
# The programs' own sources at the sandbox's top: the team server's is headless too.
set(PROGRAMS
    "ServerMain.cpp|text,wire,world,trace,server,worldfile,net|no"
    "main.cpp|text,wire,world,data,trace,screen,loader,program,host,server,rig,worldfile,net,scenario,client,play,demo,report|yes")
set(CONTRACT "^(host|tavrel)/")
set(GBK_TABLE "^platform/gbk/")
set(TOOLKIT "^(toolkit|platform)/")
set(TOOLKIT_LIBRARIES "^(png|pngconf|ft2build|freetype/.*|SDL.*|X11/.*|pixman.*)[.]h$")

set(broken "")
set(scanned 0)

# Checks the include lines of the files against the row: the rooms they may include and whether
# the toolkit is theirs.
function(check_files where files rooms toolkit)
    list(LENGTH files count)
    math(EXPR count "${scanned} + ${count}")
    set(scanned ${count} PARENT_SCOPE)
    foreach(file IN LISTS files)
        cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE relative)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
            set(why "")
            if(line MATCHES "include[ \t]*<")
                if(NOT toolkit AND header MATCHES "${TOOLKIT_LIBRARIES}")
                    set(why "${where} has no toolkit")
                endif()
            elseif(header MATCHES "^sandbox/([^/]+)/")
                if(NOT CMAKE_MATCH_1 STREQUAL where AND NOT CMAKE_MATCH_1 IN_LIST rooms)
                    set(why "${where} may not stand on ${CMAKE_MATCH_1}")
                endif()
            elseif(header MATCHES "^data/")
                if(NOT "data" IN_LIST rooms)
                    set(why "${where} may not stand on the data library")
                endif()
            elseif(header MATCHES "${GBK_TABLE}")
                if(NOT "gbk" IN_LIST rooms AND NOT toolkit)
                    set(why "${where} may not stand on the GBK table")
                endif()
            elseif(header MATCHES "${TOOLKIT}")
                if(NOT toolkit)
                    set(why "${where} has no toolkit")
                endif()
            elseif(NOT header MATCHES "${CONTRACT}")
                set(why "it names no sandbox room, the contract or the toolkit from the repository's root")
            endif()
            if(NOT why STREQUAL "")
                list(APPEND broken "${relative} includes \"${header}\": ${why}")
            endif()
        endforeach()
    endforeach()
    set(broken ${broken} PARENT_SCOPE)
endfunction()

function(parse_row row name_out rooms_out toolkit_out)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 rooms)
    list(GET row 2 toolkit)
    string(REPLACE "," ";" rooms "${rooms}")
    set(${name_out} ${name} PARENT_SCOPE)
    set(${rooms_out} "${rooms}" PARENT_SCOPE)
    if(toolkit STREQUAL "yes")
        set(${toolkit_out} TRUE PARENT_SCOPE)
    else()
        set(${toolkit_out} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(listed "")
foreach(row IN LISTS ROOMS)
    parse_row("${row}" room rooms toolkit)
    list(APPEND listed ${room})
    file(GLOB_RECURSE files ${SOURCE_DIR}/sandbox/${room}/*.h ${SOURCE_DIR}/sandbox/${room}/*.cpp)
    if(NOT files)
        list(APPEND broken "sandbox/${room} has a row but no source")
    endif()
    check_files(${room} "${files}" "${rooms}" ${toolkit})
endforeach()
foreach(row IN LISTS PROGRAMS)
    parse_row("${row}" program rooms toolkit)
    check_files(${program} ${SOURCE_DIR}/sandbox/${program} "${rooms}" ${toolkit})
endforeach()

# A new folder takes a row, so that no room escapes the table.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/sandbox ${SOURCE_DIR}/sandbox/*)
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${SOURCE_DIR}/sandbox/${folder} AND NOT folder IN_LIST listed)
        list(APPEND broken "sandbox/${folder} has no row in the table of rooms")
    endif()
endforeach()

if(broken)
    list(JOIN broken "\n  " text)
    message(FATAL_ERROR "the sandbox's rooms break their rules:\n  ${text}")
endif()
list(LENGTH listed count)
message(STATUS "${scanned} sources of the ${count} sandbox rooms and its programs include only what their rooms may")
