# Makes both packages into WORK and checks what they hold:
#   the archive: the release folder (install, kelvmark, the 21 help files) in one folder;
#   the .deb: /usr/bin/kelvmark and the help tools, the help files in /usr/share/kelvmark,
#   the manual pages, and no /usr/bin/install.
# The .deb is unpacked into WORK/deb-root for the end-to-end test. Without dpkg-deb and
# dpkg-shlibdeps the test says SKIP (and is counted as skipped).
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message("SKIP: dpkg-deb oder dpkg-shlibdeps ist nicht installiert")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CPACK} --config ${CONFIG} -G "TGZ;DEB" -B ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack: ${rc}\n${out}${err}")
endif()
file(GLOB debs "${WORK}/kelvmark_${VERSION}_*.deb")
set(tgz "${WORK}/kelvmark-${VERSION}.tar.gz")
list(LENGTH debs ndebs)
if(NOT ndebs EQUAL 1 OR NOT EXISTS "${tgz}")
  file(GLOB made "${WORK}/*")
  message(FATAL_ERROR "Pakete fehlen; gemacht: ${made}")
endif()

set(groups kelva kelvb kelvCD kelvE kelvF kelvG kelvH kelvIJ kelvK kelvL kelvM kelvN kelvO
    kelvPQ kelvR kelvS kelvT kelvUV kelvW kelvXZ alle)

# Checks that `listing` names every path of `want` (as whole entries) and none of `unwanted`.
function(expect_listing what listing want unwanted)
  foreach(path IN LISTS want)
    string(REGEX REPLACE "([.+])" "\\\\\\1" re "${path}")
    if(NOT listing MATCHES "(^|\n)[^\n]* ${re}(\n|$)")
      message(FATAL_ERROR "${what}: ${path} fehlt\n${listing}")
    endif()
  endforeach()
  foreach(path IN LISTS unwanted)
    string(REGEX REPLACE "([.+])" "\\\\\\1" re "${path}")
    if(listing MATCHES "(^|\n)[^\n]* ${re}(\n|$)")
      message(FATAL_ERROR "${what}: ${path} geh\u00f6rt nicht hinein\n${listing}")
    endif()
  endforeach()
endfunction()

execute_process(COMMAND ${DPKG_DEB} -c ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE deblist)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c: ${rc}")
endif()
set(want ./usr/bin/kelvmark ./usr/bin/helpc ./usr/bin/helpdump ./usr/bin/helpcheck
    ./usr/bin/helpexport ./usr/bin/helpview
    ./usr/share/man/man6/kelvmark.6.gz ./usr/share/man/man1/helpc.1.gz
    ./usr/share/man/man1/helpdump.1.gz ./usr/share/man/man1/helpcheck.1.gz
    ./usr/share/man/man1/helpexport.1.gz ./usr/share/man/man1/helpview.1.gz
    ./usr/share/doc/kelvmark/html/index.html ./usr/share/doc/kelvmark/html/alle.html)
foreach(g IN LISTS groups)
  list(APPEND want ./usr/share/kelvmark/${g}.hlp)
endforeach()
expect_listing(".deb" "${deblist}" "${want}" "./usr/bin/install;./usr/kelvmark;./usr/install")
execute_process(COMMAND ${DPKG_DEB} -f ${debs} Package Version Depends
                OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Package: kelvmark\nVersion: ${VERSION}\nDepends: [^\n]*libc6")
  message(FATAL_ERROR ".deb: Kopfdaten\n${fields}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvzf ${tgz} OUTPUT_VARIABLE tarlist
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tar: ${rc}")
endif()
set(want kelvmark-${VERSION}/install kelvmark-${VERSION}/kelvmark
    kelvmark-${VERSION}/html/index.html kelvmark-${VERSION}/html/kelvE.html)
foreach(g IN LISTS groups)
  list(APPEND want kelvmark-${VERSION}/${g}.hlp)
endforeach()
expect_listing("tar.gz" "${tarlist}" "${want}"
               "kelvmark-${VERSION}/bin/kelvmark;kelvmark-${VERSION}/share/kelvmark/alle.hlp")

file(MAKE_DIRECTORY "${WORK}/deb-root")
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${WORK}/deb-root RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x: ${rc}")
endif()
