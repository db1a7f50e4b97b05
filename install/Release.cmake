# The release folder: ${CMAKE_BINARY_DIR}/disk plays the floppy disk the programs come on.
# It holds `install`, `kelvmark` and the 21 help files, and install is started from there.
#
#   cmake --install build [--prefix DIR]     a normal prefix (default /usr/local):
#                                             bin/kelvmark, bin/helpc, bin/helpdump,
#                                             bin/helpcheck, bin/helpexport, bin/helpview,
#                                             share/kelvmark/*.hlp, the tips as web pages in
#                                             share/doc/kelvmark/html, the tips' website in
#                                             share/doc/kelvmark/site and the manual pages
#                                             under share/man
#                                             (and the desktop entry, AppStream metadata,
#                                             icons and bash completion)
#   cmake --build build --target package     build/kelvmark-<version>.tar.gz of the release
#                                             folder (or: cpack --config build/CPackConfig.cmake)
# The Debian packages are made by debian/ (dpkg-buildpackage), from the prefix layout.
include(GNUInstallDirs)

set(KV_DISK_DIR ${CMAKE_BINARY_DIR}/disk)
file(MAKE_DIRECTORY ${KV_DISK_DIR})

# The programs of the release folder are linked fully static: the folder is copied as it
# is onto any Linux machine (like the floppy onto any PC), so it must not depend on the C++
# runtime or the C library found there, and without shared libraries to map and relocate
# the programs start faster and need about half the memory. Unused sections are dropped.
# (Static glibc needs a little memory before main: under an address-space limit too small
# for it the program ends with SIGSEGV there, where a dynamically linked one gets the
# loader's message.)
# The sanitizers and libFuzzer need their shared runtime, so those builds link as usual.
if(KV_SANITIZE OR KV_FUZZ)
  set(kv_static_default OFF)
else()
  set(kv_static_default ON)
endif()
option(KV_STATIC_RELEASE "Link the programs of the release folder statically" ${kv_static_default})

# The release folder's copies are stripped: the unstripped programs stay in the build tree.
# GNU strip first: llvm-strip 14 refuses some fully static programs that GNU ld makes.
find_program(KV_STRIP NAMES strip ${CMAKE_STRIP})
set(kv_disk_programs)
foreach(pair "kelvmark_release:kelvmark" "install_release:install")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 target)
  list(GET pair 1 name)
  if(KV_STATIC_RELEASE)
    target_link_options(${target} PRIVATE -static -Wl,--gc-sections)
  elseif(TARGET kv_window)
    # The window console needs the system's shared libraries (SDL2, X11): a static program
    # has the terminal only.
    target_link_libraries(${target} PRIVATE kv_window)
  endif()
  if(KV_STRIP)
    set(copy ${KV_STRIP} -o ${KV_DISK_DIR}/${name} $<TARGET_FILE:${target}>)
  else()
    set(copy ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${KV_DISK_DIR}/${name})
  endif()
  add_custom_command(
    OUTPUT ${KV_DISK_DIR}/${name}
    COMMAND ${copy}
    DEPENDS ${target}
    COMMENT "Programmordner: ${name}"
    VERBATIM)
  list(APPEND kv_disk_programs ${KV_DISK_DIR}/${name})
endforeach()
add_custom_target(disk ALL DEPENDS ${kv_disk_programs})
if(KV_STATIC_RELEASE)
  # Functions and data each in their own section, so that --gc-sections can drop them.
  foreach(dir console screen ui help app install)
    target_compile_options(kv_${dir} PRIVATE -ffunction-sections -fdata-sections)
  endforeach()
endif()

# cmake --install: the prefix layout (component "runtime"). The release folder is the
# component "disk", left out of a plain install: its `install` would shadow the system's.
install(TARGETS kelvmark helpc helpdump helpcheck helpexport helpview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(DIRECTORY ${KV_DISK_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvmark
        COMPONENT runtime FILES_MATCHING PATTERN "*.hlp" PATTERN html EXCLUDE PATTERN site EXCLUDE)
# The tips as web pages, to read in a browser or to print.
install(DIRECTORY ${KV_DISK_DIR}/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html
        COMPONENT runtime OPTIONAL)
# The tips as a website (a page for every tip, with its search when pagefind was there).
install(DIRECTORY ${KV_DISK_DIR}/site/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/site
        COMPONENT runtime OPTIONAL)
install(DIRECTORY ${KV_DISK_DIR}/ DESTINATION . USE_SOURCE_PERMISSIONS
        COMPONENT disk EXCLUDE_FROM_ALL)
# The licences go with the programs: the program's (GPL 3 or later) and the font's.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/console/window/FONT-LICENSE
        DESTINATION . COMPONENT disk EXCLUDE_FROM_ALL)

# The archive of the release folder. The Debian packages are not made here but by
# dpkg-buildpackage (debian/), the one way to make them.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME kelvmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kelvmark-${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Haushaltstips zum Nachschlagen (QZ-KELVMARK 2.0)")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};disk;/")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
