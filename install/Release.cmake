# The release folder: ${CMAKE_BINARY_DIR}/disk plays the floppy disk the programs come on.
# It holds `install`, `kelvmark` and the 21 help files, and install is started from there.
#
#   cmake --install build [--prefix DIR]     everything into one folder, /opt/kelvmark unless
#                                             a prefix is given (kelvmark reads its help files
#                                             from the current folder, so they stay together)
#   cmake --build build --target package     build/kelvmark-<version>.tar.gz of the folder
#   (or: cpack --config build/CPackConfig.cmake)

set(KV_DISK_DIR ${CMAKE_BINARY_DIR}/disk)
file(MAKE_DIRECTORY ${KV_DISK_DIR})

foreach(program install_program kelvmark)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_DISK_DIR})
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()
install(DIRECTORY ${KV_DISK_DIR}/ DESTINATION . FILES_MATCHING PATTERN "*.hlp")

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /opt/kelvmark CACHE PATH "Where cmake --install puts the programs" FORCE)
endif()

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME kelvmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kelvmark-${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Household tips in German, with their installer")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
