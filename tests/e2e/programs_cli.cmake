# The command line of kelvmark, install and screentest, run without a terminal: --help and
# --version answer on standard output with status 0, anything else is refused on standard
# error with status 2, and none of them writes a terminal sequence.
# Called with -DPROGRAMS=<name=path;...>.
foreach(entry IN LISTS PROGRAMS)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 path)
  set(runs
      "0|--help|Aufruf: ${name} .--help"
      "0|-h|Aufruf: ${name} .--help"
      "0|--version|^${name} \\(QZ-KELVMARK\\) [0-9.]+\n$"
      "0|-V|^${name} \\(QZ-KELVMARK\\) [0-9.]+\n$"
      "2|--hilfe|${name}: unbekannte Option .+--hilfe.+\nMehr mit: ${name} --help\n"
      "2|C:|${name}: unerwartetes Argument .+C:.+ \\(das Programm nimmt keine\\)"
      "2|--help,--version|${name}: --help geht nur allein")
  foreach(run IN LISTS runs)
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 want)
    list(GET run 1 args)
    list(GET run 2 pattern)
    string(REPLACE "," ";" args "${args}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TERM ${path} ${args}
                    INPUT_FILE /dev/null RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                    TIMEOUT 20)
    if(want EQUAL 0)
      set(said "${out}")
      set(quiet "${err}")
    else()
      set(said "${err}")
      set(quiet "${out}")
    endif()
    if(NOT rc STREQUAL want OR NOT said MATCHES "${pattern}" OR NOT quiet STREQUAL "")
      message(FATAL_ERROR "${name} ${args}: status ${rc} (erwartet ${want})\n"
                          "stdout: ${out}\nstderr: ${err}")
    endif()
    string(ASCII 27 esc)
    string(FIND "${out}${err}" "${esc}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name} ${args}: Terminalsequenz in der Ausgabe")
    endif()
  endforeach()
endforeach()
