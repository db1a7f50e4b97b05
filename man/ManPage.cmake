# Checks one manual page and writes it compressed.
#   cmake -DGROFF=<groff or empty> -DLEXGROG=<lexgrog or empty> -DGZIP=<gzip or empty>
#         -DPAGE=<page> -DOUT=<page.gz> -P ManPage.cmake
# groff reports every warning (-ww) but still exits 0, so any message fails the check.
# lexgrog must find the name line ("kelvmark - ...") that whatis and apropos show.
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -ww -z -K utf8 ${PAGE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "${PAGE}: groff meldet Fehler:\n${out}${err}")
  endif()
endif()
# Every page has the sections a manual page of a program has, in German.
file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
foreach(section BEZEICHNUNG "\\(:UBERSICHT" BESCHREIBUNG OPTIONEN UMGEBUNG DATEIEN EXIT-STATUS
        BEISPIELE "\"SIEHE AUCH\"")
  list(FIND headings ".SH ${section}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE}: der Abschnitt ${section} fehlt")
  endif()
endforeach()
if(LEXGROG)
  execute_process(COMMAND ${LEXGROG} ${PAGE} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  get_filename_component(name ${PAGE} NAME_WLE)
  if(NOT rc EQUAL 0 OR NOT out MATCHES ": \"${name} - [^\n]+\"")
    message(FATAL_ERROR "${PAGE}: lexgrog findet die Zeile BEZEICHNUNG nicht:\n${out}${err}")
  endif()
endif()
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(REMOVE ${OUT})
if(GZIP)
  # -n: no name or time stamp in the file, so the same page gives the same bytes.
  execute_process(COMMAND ${GZIP} -9 -n -c ${PAGE} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "${PAGE}: gzip fehlgeschlagen")
  endif()
else()
  message(FATAL_ERROR "gzip fehlt: die Handbuchseiten werden komprimiert installiert")
endif()
