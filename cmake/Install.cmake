include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The installed libraries find one another beside themselves, wherever the prefix is.
set_target_properties(tavrel tavrel_data wndsys winapi PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS tavrel tavrel_contract tavrel_data winapi wndsys EXPORT TavrelTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel)
# The contract is installed as it lies, so that a client includes it by the same names.
install(DIRECTORY contract/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel FILES_MATCHING PATTERN "*.h")
# The readers of this project's data formats, for a client that takes them ("data/...").
install(DIRECTORY readers/data/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel/data FILES_MATCHING PATTERN "*.h")
# The host's side of the toolkit's desktop, and the surface it paints on: a client makes them and
# drives them. The module never includes them.
install(FILES platform/wndsys/GameDesktop.h platform/wndsys/Surface.h platform/wndsys/SurfaceCanvas.h
              platform/wndsys/PngFile.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tavrel/platform/wndsys)
install(TARGETS tavrel-sandbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrel)

install(EXPORT TavrelTargets NAMESPACE Tavrel:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)
configure_package_config_file(cmake/TavrelConfig.cmake.in ${CMAKE_BINARY_DIR}/TavrelConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TavrelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TavrelConfig.cmake ${CMAKE_BINARY_DIR}/TavrelConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel)

# The pkg-config file names every folder relative to its own, so the installed tree can be moved
# or installed under another prefix (cmake --install --prefix) and still be found.
set(TAVREL_PC_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY ${TAVREL_PC_DIR} OUTPUT_VARIABLE TAVREL_PC_PREFIX)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_LIBDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE TAVREL_PC_LIBDIR)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_INCLUDEDIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
           OUTPUT_VARIABLE TAVREL_PC_INCLUDEDIR)
configure_file(cmake/tavrel.pc.in ${CMAKE_BINARY_DIR}/tavrel.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tavrel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
