# Runs the three tools as a user would: --help, a failing and a good compile, the decompiler
# and the checker. Called with -DTOOLS=<folder of the programs> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect_run rc_expected)
  # A tool that waits for a writer or reads forever fails here instead of hanging.
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT rc EQUAL rc_expected)
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${rc_expected}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

foreach(tool helpc helpdump helpcheck)
  expect_run(0 "${TOOLS}/${tool}" --help)
  if(NOT out MATCHES "Aufruf: ${tool}")
    message(FATAL_ERROR "${tool} --help: ${out}")
  endif()
  expect_run(0 "${TOOLS}/${tool}" --version)
  if(NOT out MATCHES "^${tool} \\(QZ-KELVMARK\\) [0-9]")
    message(FATAL_ERROR "${tool} --version: ${out}")
  endif()
endforeach()

# An error: a message with file, line and column, and nothing written.
file(WRITE "${WORK}/bad.txt" "@topic A\nSiehe [[Nirgends]].\n@topic B\n")
expect_run(1 "${TOOLS}/helpc" -o "${WORK}/bad.hlp" "${WORK}/bad.txt")
if(NOT err MATCHES "bad.txt:2:7: Fehler: Verweisziel")
  message(FATAL_ERROR "helpc error message: ${err}")
endif()
file(GLOB left "${WORK}/bad.hlp*")
if(left)
  message(FATAL_ERROR "helpc left files behind: ${left}")
endif()

# A good source: written beside the source without -o; decompiled and checked.
file(WRITE "${WORK}/good.txt" "@topic A\nSiehe [[B]].\n@topic B\nb\n")
expect_run(0 "${TOOLS}/helpc" "${WORK}/good.txt")
expect_run(0 "${TOOLS}/helpcheck" "${WORK}/good.hlp")
expect_run(0 "${TOOLS}/helpdump" -o "${WORK}/back.txt" "${WORK}/good.hlp")
expect_run(0 "${TOOLS}/helpc" -o "${WORK}/back.hlp" "${WORK}/back.txt")
file(SHA256 "${WORK}/good.hlp" a)
file(SHA256 "${WORK}/back.hlp" b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "round trip through the tools changed the file")
endif()

# The checker and the decompiler refuse a file that is no help file.
expect_run(1 "${TOOLS}/helpcheck" "${WORK}/bad.txt")
if(NOT out MATCHES "Kennung")
  message(FATAL_ERROR "helpcheck: ${out}")
endif()
expect_run(1 "${TOOLS}/helpdump" "${WORK}/bad.txt")

# A file that breaks the format: helpdump writes what it could and fails, as helpcheck does.
execute_process(COMMAND head -c 60 "${WORK}/good.hlp" OUTPUT_FILE "${WORK}/cut.hlp")
expect_run(1 "${TOOLS}/helpdump" "${WORK}/cut.hlp")
if(NOT out MATCHES "# Warnung: der Index endet" OR NOT err MATCHES "cut.hlp: Index: die Datei endet")
  message(FATAL_ERROR "helpdump on a cut file:\n${out}${err}")
endif()
expect_run(1 "${TOOLS}/helpcheck" "${WORK}/cut.hlp")

# What is not a regular file, or larger than any help file can be, is refused by every tool
# with its reason, without reading it: a folder, a device that never ends, a FIFO nobody
# writes to, and a (sparse) file one byte above the largest help file.
file(MAKE_DIRECTORY "${WORK}/folder.hlp")
execute_process(COMMAND mkfifo "${WORK}/fifo.hlp")
execute_process(COMMAND truncate -s 1576402995 "${WORK}/huge.hlp")
set(refused
  "folder.hlp" "ist ein Verzeichnis"
  "/dev/zero" "ist keine gewöhnliche Datei"
  "fifo.hlp" "ist keine gewöhnliche Datei"
  "huge.hlp" "ist größer, als eine Hilfedatei sein kann"
  "missing.hlp" "gibt es nicht")
list(LENGTH refused n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  list(GET refused ${i} name)
  math(EXPR j "${i} + 1")
  list(GET refused ${j} reason)
  if(NOT name MATCHES "^/")
    set(name "${WORK}/${name}")
  endif()
  foreach(tool helpc helpdump helpcheck)
    expect_run(1 "${TOOLS}/${tool}" "${name}")
    if(NOT err MATCHES "^${tool}: ${name} ${reason}")
      message(FATAL_ERROR "${tool} ${name}: ${err}")
    endif()
  endforeach()
endforeach()
file(REMOVE "${WORK}/huge.hlp")
