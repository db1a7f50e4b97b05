# Runs the three tools as a user would: --help, a failing and a good compile, the decompiler
# and the checker. Called with -DTOOLS=<folder of the programs> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect_run rc_expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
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
