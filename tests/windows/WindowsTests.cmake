# The Windows build's checks, run under Wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR): the
# module's exports, the unit tests, and every scenario with its trace and pictures compared with
# those of the Linux build (TAVREL_LINUX_BUILD, build/default by default). Every test shares one
# Wine prefix in the build tree, made once by the first test. Where Wine is missing each test is
# skipped, saying so.
set(TAVREL_LINUX_BUILD ${PROJECT_SOURCE_DIR}/build/default CACHE PATH
    "The Linux build whose traces the Windows scenarios are compared with")
set(TAVREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(TAVREL_WINE_ENVIRONMENT
    "WINEPREFIX=${TAVREL_WINE_PREFIX}" "WINEDEBUG=-all"
    # The same face as on Linux (Wine's Z: drive is the Unix root); pictures can then be compared.
    "TAVREL_FONT=Z:/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc")
set(TAVREL_WINDOWS_SKIPPED 77)

if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(wine ${CMAKE_CROSSCOMPILING_EMULATOR})
else()
    # No Wine: every check says so and is skipped.
    set(wine ${CMAKE_CURRENT_LIST_DIR}/NoWine.sh)
endif()

# tavrel.dll exports CreateTavrel and nothing else.
find_program(TAVREL_OBJDUMP ${TAVREL_WINDOWS_TRIPLE}-objdump REQUIRED)
add_test(NAME windows/exports
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-exports $<TARGET_FILE:tavrel> ${TAVREL_OBJDUMP})

# The prefix, made before any test runs a program in it.
add_test(NAME windows/wine-prefix COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/MakePrefix.sh ${wine} ${TAVREL_WINE_PREFIX})
set_tests_properties(windows/wine-prefix PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${TAVREL_WINE_ENVIRONMENT}"
                                                    SKIP_RETURN_CODE ${TAVREL_WINDOWS_SKIPPED})

# The unit tests, one test program under Wine; each suite a test of its own would start Wine
# hundreds of times.
add_test(NAME windows/unit-tests COMMAND ${wine} $<TARGET_FILE:tavrel_unit_tests> --gtest_brief=1)
set_tests_properties(windows/unit-tests PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${TAVREL_WINE_ENVIRONMENT}"
                                                   SKIP_RETURN_CODE ${TAVREL_WINDOWS_SKIPPED} TIMEOUT 600)

foreach(scenario IN LISTS TAVREL_SCENARIOS)
    file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR}/scenarios ${scenario})
    add_test(NAME windows/scenario/${name}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/CompareScenario.sh ${wine} $<TARGET_FILE:tavrel-sandbox>
                     $<TARGET_FILE:tavrel> ${TAVREL_LINUX_BUILD}/bin/tavrel-sandbox
                     ${TAVREL_LINUX_BUILD}/lib/libtavrel.so ${PROJECT_SOURCE_DIR}/data
                     ${CMAKE_CURRENT_BINARY_DIR}/windows-scenarios/${name} ${scenario})
    set_tests_properties(windows/scenario/${name} PROPERTIES FIXTURES_REQUIRED wine
                         ENVIRONMENT "${TAVREL_WINE_ENVIRONMENT}" SKIP_RETURN_CODE ${TAVREL_WINDOWS_SKIPPED})
endforeach()

# `run PATH...` over folders plays each scenario in a process of its own (the program started again:
# Windows has no fork) and names them with forward slashes; `play` is not built and says so.
add_test(NAME windows/run-many
         COMMAND ${wine} $<TARGET_FILE:tavrel-sandbox> run ${CMAKE_CURRENT_SOURCE_DIR}/cli/passing
                 --module $<TARGET_FILE:tavrel> --data ${PROJECT_SOURCE_DIR}/data)
set_tests_properties(windows/run-many PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${TAVREL_WINE_ENVIRONMENT}"
                     SKIP_REGULAR_EXPRESSION "skipped: Wine is not installed"
                     PASS_REGULAR_EXPRESSION "passing/a-team.scn\n.*passing/later/b-no-team.scn\n2 scenarios: 2 passed, 0 failed, 0 could not be played")
add_test(NAME windows/play-not-built COMMAND ${wine} $<TARGET_FILE:tavrel-sandbox> play)
set_tests_properties(windows/play-not-built PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${TAVREL_WINE_ENVIRONMENT}"
                     SKIP_REGULAR_EXPRESSION "skipped: Wine is not installed"
                     PASS_REGULAR_EXPRESSION "tavrel-sandbox play: this build has no window to show")
