# Runs the image generator into WORK_DIR and fails unless it writes exactly the PNG files of
# EXPECTED_DIR, each with the same pixels (the bytes follow the compression's settings, which may
# change without changing a pixel).
#   cmake -DGENERATOR=... -DEXPECTED_DIR=... -DWORK_DIR=... -P Compare.cmake
foreach(variable GENERATOR EXPECTED_DIR WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "Compare.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()

file(GLOB made RELATIVE "${WORK_DIR}" "${WORK_DIR}/*.png")
file(GLOB kept RELATIVE "${EXPECTED_DIR}" "${EXPECTED_DIR}/*.png")
list(SORT made)
list(SORT kept)
if(NOT made STREQUAL kept)
    message(FATAL_ERROR "the generator writes [${made}] but ${EXPECTED_DIR} holds [${kept}]")
endif()

set(differ "")
foreach(name IN LISTS made)
    execute_process(COMMAND "${GENERATOR}" --same "${WORK_DIR}/${name}" "${EXPECTED_DIR}/${name}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        list(APPEND differ "${name}")
    endif()
endforeach()
if(differ)
    message(FATAL_ERROR "differ from the generator's output: ${differ}; run tavrel-imagegen ${EXPECTED_DIR}")
endif()
