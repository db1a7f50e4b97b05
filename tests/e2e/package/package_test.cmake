# Makes the archive of the release folder into WORK and checks what it holds: the release
# folder (install, kelvmark, the 21 help files, the web pages) and the licences in one
# folder, and nothing of the prefix layout. (The Debian packages are made and checked by
# debian_package.sh.)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack: ${rc}\n${out}${err}")
endif()
set(tgz "${WORK}/kelvmark-${VERSION}.tar.gz")
file(GLOB made "${WORK}/*.deb" "${WORK}/*.tar.gz")
if(NOT made STREQUAL tgz)
  message(FATAL_ERROR "cpack soll nur ${tgz} machen; gemacht: ${made}")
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

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tvzf ${tgz} OUTPUT_VARIABLE tarlist
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tar: ${rc}")
endif()
set(want kelvmark-${VERSION}/install kelvmark-${VERSION}/kelvmark
    kelvmark-${VERSION}/html/index.html kelvmark-${VERSION}/html/kelvE.html
    kelvmark-${VERSION}/LICENSE kelvmark-${VERSION}/FONT-LICENSE)
foreach(g IN LISTS groups)
  list(APPEND want kelvmark-${VERSION}/${g}.hlp)
endforeach()
expect_listing("tar.gz" "${tarlist}" "${want}"
               "kelvmark-${VERSION}/bin/kelvmark;kelvmark-${VERSION}/share/kelvmark/alle.hlp")

