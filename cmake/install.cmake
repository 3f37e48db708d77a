# cmake --install: the shared library, the headers (with the generated
# version header), the CMake package (find_package(zsolver)) and a
# pkg-config file. The pkg-config file finds its prefix from its own place
# (pcfiledir), so an install to any prefix, also one given only at install
# time (cmake --install build --prefix DIR), is found from there.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
install(TARGETS zsolver EXPORT zsolverTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zsolver DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  PATTERN "*.in" EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/include/zsolver/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zsolver)
install(EXPORT zsolverTargets NAMESPACE zsolver:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zsolver)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/zsolverConfig.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/zsolverTargets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zsolverConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zsolverConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/zsolverConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zsolver)

set(zsolver_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The way up from the pkg-config folder to the prefix ("../.." for lib/).
file(RELATIVE_PATH zsolver_pc_up /prefix/${zsolver_pc_dir} /prefix)
string(REGEX REPLACE "/$" "" zsolver_pc_up "${zsolver_pc_up}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zsolver.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/zsolver.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zsolver.pc DESTINATION ${zsolver_pc_dir})
