include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
install(TARGETS zsolver EXPORT zsolverTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zsolver DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT zsolverTargets NAMESPACE zsolver:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zsolver)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/zsolverConfig.cmake
  "include(\${CMAKE_CURRENT_LIST_DIR}/zsolverTargets.cmake)\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/zsolverConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zsolverConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/zsolverConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zsolver)
