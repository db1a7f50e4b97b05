# kv_help_file(<target> <source.txt> <output.hlp>)
# Compiles a help source with helpc at build time. <source.txt> is relative to the calling
# folder, <output.hlp> to its build folder (absolute paths are taken as they are). The custom
# target <target> builds the file and is part of ALL; the file is rebuilt when the source or
# helpc changes. Folders configured before tools/ include this file themselves:
#   include(${PROJECT_SOURCE_DIR}/tools/helpc/HelpFile.cmake)
include_guard(GLOBAL)

function(kv_help_file target source output)
  get_filename_component(src "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(out "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(outdir "${out}" DIRECTORY)
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${outdir}"
    COMMAND $<TARGET_FILE:helpc> -o "${out}" "${src}"
    DEPENDS helpc "${src}"
    COMMENT "Hilfedatei ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${out}")
endfunction()
