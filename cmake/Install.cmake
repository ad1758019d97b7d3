include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The installed libraries find one another beside themselves, wherever the prefix is.
set_target_properties(tavrel wndsys winapi PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS tavrel winapi wndsys EXPORT TavrelTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel)
install(DIRECTORY src/host src/toolkit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel FILES_MATCHING PATTERN "*.h")
install(FILES src/module/Tavrel.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel/module)
install(FILES src/team/TeamMemberInfo.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel/team)
install(TARGETS tavrel-sandbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel)

install(EXPORT TavrelTargets NAMESPACE Tavrel:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)
configure_package_config_file(cmake/TavrelConfig.cmake.in ${CMAKE_BINARY_DIR}/TavrelConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TavrelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TavrelConfig.cmake ${CMAKE_BINARY_DIR}/TavrelConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)

# The pkg-config file names its prefix relative to itself, so an install under another prefix holds.
file(RELATIVE_PATH TAVREL_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" TAVREL_PC_TO_PREFIX "${TAVREL_PC_TO_PREFIX}")
configure_file(cmake/tavrel.pc.in ${CMAKE_BINARY_DIR}/tavrel.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tavrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
