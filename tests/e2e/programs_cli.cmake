# The command line of every program, run without a terminal, as a table of uses: --help and
# --version answer on standard output with status 0 (1 when standard output cannot be
# written), every wrong use is refused on standard error with status 2 in one line that
# names what was wrong and the line "Mehr mit --help", and none of them writes a terminal
# sequence. Called with -DPROGRAMS=<name=path;...> -DHLP=<a help file> -DTIPS=<the folder of
# the tip sources> -DWORK=<a folder for what the runs write>; each row is printed, so the log
# shows the whole table.
cmake_policy(SET CMP0007 NEW)  # a run without arguments keeps its empty field
string(ASCII 27 esc)
file(GLOB tipsources ${TIPS}/[a-z]*.txt)
string(REPLACE ";" "," tipsources "${tipsources}")
get_filename_component(disk ${HLP} DIRECTORY)
# A folder of tip output where one of the files cannot be written: its name is a folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/blocked/kelva.txt)
set(more "\nMehr mit --help\n$")
foreach(entry IN LISTS PROGRAMS)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 path)
  # status | arguments, parted by "," | what standard output (status 0) or standard error
  # (any other status) must match. ">full" as the first argument sends standard output to
  # /dev/full.
  set(runs
      "0|--help|^Aufruf: ${name}[ 
]"
      "0|-h|^Aufruf: ${name}[ 
]"
      "0|--version|^${name} \\(QZ-KELVMARK\\) [0-9.]+\nCopyright [^\n]+\nLizenz: GNU GPL, Version 3 oder jede spätere"
      "0|-V|^${name} \\(QZ-KELVMARK\\) [0-9.]+\n"
      "0|--vers|^${name} \\(QZ-KELVMARK\\) [0-9.]+\n"
      "1|>full,--version|^${name}: Die Ausgabe kann nicht geschrieben werden: kein Platz mehr auf dem Datenträger\n$"
      "1|>full,--help|^${name}: Die Ausgabe kann nicht geschrieben werden: kein Platz mehr auf dem Datenträger\n$"
      "2|--hilfe|^${name}: unbekannte Option „--hilfe“${more}"
      "2|--bogus=1|^${name}: unbekannte Option „--bogus“${more}"
      "2|-x|^${name}: unbekannte Option „-x“${more}"
      "2|--help,--version|^${name}: --help geht nur allein, ohne weitere Argumente${more}"
      "2|-Vh|^${name}: -V geht nur allein, ohne weitere Argumente${more}"
      "2|--version=1|^${name}: --version nimmt keinen Wert${more}")
  if(name STREQUAL "kelvmark")
    # The first lines say how to open a group, how to search and how to end.
    list(APPEND runs
         "0|--help|^Aufruf: kelvmark [^\n]+\n[^\n]+\n\nErste Schritte: T öffnet das Menü TIPS A-M, N das Menü N-Z[^\n]*\n[^\n]*sucht ein getippter\nBuchstabe ein Stichwort[^\n]*Esc schließt es. Beenden: E, dann P\n\\(ENDE, Programm beenden\\), oder jederzeit Strg\\+C.\n")
  endif()
  if(name STREQUAL "kelvmark" OR name STREQUAL "install")
    list(APPEND runs
         "2|C:|^${name}: unerwartetes Argument „C:“ \\(das Programm nimmt keine\\)${more}"
         "2|--window,x|^${name}: unerwartetes Argument „x“ \\(das Programm nimmt keine\\)${more}"
         "2|--window=ja|^${name}: --window nimmt keinen Wert${more}"
         "2|--,--window|^${name}: unerwartetes Argument „--window“ \\(das Programm nimmt keine\\)${more}")
  elseif(name STREQUAL "screentest")
    list(APPEND runs
         "2|x|^screentest: unerwartetes Argument „x“ \\(ohne --check nimmt das Programm keine\\)${more}"
         "2|--check|^screentest: bei „--check“ fehlt AUFNAHME${more}"
         "2|--diff,a|^screentest: AUFNAHME2 fehlt${more}"
         "2|--check,a,1,2,3|^screentest: zu ZEILE fehlt SPALTE${more}"
         "2|--check,a,--diff,b|^screentest: --check und --diff gehen nicht zusammen${more}")
  elseif(name STREQUAL "helpc")
    list(APPEND runs
         "2||^helpc: QUELLE.txt fehlt${more}"
         "2|-o|^helpc: bei „-o“ fehlt AUSGABE.hlp${more}"
         "2|a.txt,--output|^helpc: bei „--output“ fehlt AUSGABE.hlp${more}"
         "2|a.txt,b.txt|^helpc: unerwartetes Argument „b.txt“ \\(nach QUELLE.txt kommt keines mehr\\)${more}"
         "2|-o,a,-o,b,c.txt|^helpc: „-o“ ist mehrfach angegeben${more}"
         "1|--,-nirgends.txt|^helpc: -nirgends.txt gibt es nicht\n$")
  elseif(name STREQUAL "helpdump")
    list(APPEND runs
         "2||^helpdump: DATEI.hlp fehlt${more}"
         "2|--output|^helpdump: bei „--output“ fehlt QUELLE.txt${more}"
         "2|a.hlp,b.hlp|^helpdump: unerwartetes Argument „b.hlp“ \\(nach DATEI.hlp kommt keines mehr\\)${more}")
  elseif(name STREQUAL "helpcheck")
    list(APPEND runs
         "2||^helpcheck: DATEI.hlp fehlt${more}"
         "2|--bogus|^helpcheck: unbekannte Option „--bogus“${more}"
         "2|-o,x|^helpcheck: unbekannte Option „-o“${more}")
  elseif(name STREQUAL "helpexport")
    list(APPEND runs
         "2||^helpexport: DATEI.hlp fehlt${more}"
         "2|--all|^helpexport: ORDNER fehlt${more}"
         "2|--h,a.hlp|^helpexport: „--h“ ist mehrdeutig: --help, --html${more}"
         "2|--html,--text,a.hlp|^helpexport: --html und --text gehen nicht zusammen${more}"
         "2|a.hlp,b.hlp|^helpexport: unerwartetes Argument „b.hlp“ \\(nach DATEI.hlp kommt keines mehr\\)${more}"
         "2|a.hlp,-o|^helpexport: bei „-o“ fehlt AUSGABE${more}")
  elseif(name STREQUAL "tipgroups")
    list(APPEND runs
         "2||^tipgroups: QUELLE.txt fehlt${more}"
         "2|a.txt|^tipgroups: --out ORDNER oder --check ORDNER fehlt${more}"
         "2|--out,d,--check,d,a.txt|^tipgroups: --out und --check gehen nicht zusammen${more}"
         "2|--check,d,--summary,a.txt|^tipgroups: --summary geht nur mit --out${more}"
         "2|--out|^tipgroups: bei „--out“ fehlt ORDNER${more}"
         "2|--width=80,--out,d,a.txt|^tipgroups: --width nimmt eine Breite von 37 bis 75, nicht „80“${more}"
         "2|-w,7x,--out,d,a.txt|^tipgroups: --width nimmt eine Breite von 37 bis 75, nicht „7x“${more}"
         "1|--out,${WORK}/none,--,-nirgends.txt|^tipgroups: -nirgends.txt gibt es nicht\n$"
         "1|--check,${disk},--words,${WORK}/nirgends.txt,${tipsources}|^tipgroups: ${WORK}/nirgends.txt gibt es nicht\n$"
         "1|--out,${WORK}/blocked,${tipsources}|^tipgroups: ${WORK}/blocked/kelva.txt kann nicht geschrieben werden\n$"
         "1|--out,/dev/null/x,${tipsources}|^tipgroups: Ordner /dev/null/x kann nicht angelegt werden\n$"
         "0|--summary,--out,${WORK}/out,${tipsources}|^[0-9]+ Tips: A=[0-9]+ "
         "1|>full,--summary,--out,${WORK}/out,${tipsources}|^tipgroups: Die Ausgabe kann nicht geschrieben werden: kein Platz mehr auf dem Datenträger\n$"
         "1|>full,--check,${disk},${tipsources}|^tipgroups: Die Ausgabe kann nicht geschrieben werden: kein Platz mehr auf dem Datenträger\n$")
  elseif(name STREQUAL "helpview")
    list(APPEND runs
         "2||^helpview: DATEI.hlp fehlt${more}"
         "2|a.hlp,N,x|^helpview: unerwartetes Argument „x“ \\(nach NAME kommt keines mehr\\)${more}"
         "2|${HLP},€|^helpview: der Name „€“ hat Zeichen außerhalb von Codepage 437${more}")
  endif()
  # tipgroups reads, writes or checks the whole collection of tips in some rows: under the
  # sanitizers on a busy machine that takes far longer than any other program's answer.
  set(limit 20)
  if(name STREQUAL "tipgroups")
    set(limit 300)
  endif()
  foreach(run IN LISTS runs)
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 want)
    list(GET run 1 args)
    list(GET run 2 pattern)
    string(REPLACE "," ";" args "${args}")
    set(output)
    set(redirect)
    if(args MATCHES "^>full")
      list(REMOVE_AT args 0)
      set(output OUTPUT_FILE /dev/full)
      set(redirect " >/dev/full")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TERM ${path} ${args}
                    INPUT_FILE /dev/null ${output} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT ${limit})
    if(want EQUAL 0)
      set(said "${out}")
      set(quiet "${err}")
    else()
      set(said "${err}")
      set(quiet "${out}")
    endif()
    string(REPLACE ";" " " shown "${args}${redirect}")
    if(NOT rc STREQUAL want OR NOT said MATCHES "${pattern}" OR NOT quiet STREQUAL "")
      message(FATAL_ERROR "${name} ${shown}: status ${rc} (erwartet ${want})\n"
                          "stdout: ${out}\nstderr: ${err}")
    endif()
    string(FIND "${out}${err}" "${esc}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name} ${shown}: Terminalsequenz in der Ausgabe")
    endif()
    string(REGEX REPLACE "\n.*" "" first "${said}")
    message("${name} | ${shown} | ${rc} | ${first}")
  endforeach()
endforeach()
