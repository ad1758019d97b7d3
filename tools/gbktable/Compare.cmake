# Runs the GBK table's generator into WORK_FILE and fails unless it writes exactly EXPECTED_FILE,
# byte for byte.
#   cmake -DGENERATOR=... -DEXPECTED_FILE=... -DWORK_FILE=... -P Compare.cmake
foreach(variable GENERATOR EXPECTED_FILE WORK_FILE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "Compare.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE "${WORK_FILE}")
cmake_path(GET WORK_FILE PARENT_PATH work_dir)
file(MAKE_DIRECTORY "${work_dir}")
execute_process(COMMAND "${GENERATOR}" "${WORK_FILE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${result}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_FILE}" "${EXPECTED_FILE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${EXPECTED_FILE} differs from the generator's output ${WORK_FILE}; run "
                        "tavrel-gbktable ${EXPECTED_FILE}")
endif()
