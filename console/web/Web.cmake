# The program in a browser (emcmake cmake -S . -B build-web && cmake --build build-web):
# kelvmark compiled with Emscripten, with the browser console in place of the terminal and the
# window, into build-web/web/ (kelvmark.html, kelvmark.js, kelvmark.wasm: serve the folder from
# any static web server) and, as one file that opens from the file system,
# build-web/single/kelvmark.html. The help files come from a build of the tools for this
# machine (build-web/native), in one bundle that holds their common text once.
# `install` has no meaning in a browser and is not built; nor are the tools, tests and
# benchmarks.
include(ExternalProject)
include(ProcessorCount)
ProcessorCount(kv_cores)
if(kv_cores EQUAL 0)
  set(kv_cores 2)
endif()

set(KV_WINDOW OFF CACHE BOOL "" FORCE)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# emcc runs Node.js scripts of its own; where Node.js does not come from Debian they find
# Debian's modules only this way.
set(kv_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH})
  set(kv_node_path "$ENV{NODE_PATH}:${kv_node_path}")
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${kv_node_path})

add_subdirectory(console)
add_subdirectory(screen)
add_subdirectory(ui)
add_subdirectory(help)
add_subdirectory(app)

# The help files, made by the tools built for this machine.
set(kv_native ${CMAKE_BINARY_DIR}/native)
find_program(KV_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
include(${PROJECT_SOURCE_DIR}/tips/TipGroups.cmake)
kv_tip_stems(kv_stems)
set(kv_helpfiles)
foreach(stem IN LISTS kv_stems)
  list(APPEND kv_helpfiles ${kv_native}/disk/${stem}.hlp)
endforeach()
ExternalProject_Add(kv_native
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${kv_native}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${KV_HOST_CXX} -DKV_TESTS=OFF
             -DKV_BENCH=OFF -DKV_WINDOW=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${kv_native} --target tips helpbundle --parallel ${kv_cores}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${kv_native}/tools/helpbundle/helpbundle ${kv_helpfiles})
set(kv_bundle_file ${CMAKE_BINARY_DIR}/kelvmark.bundle)
add_custom_command(
  OUTPUT ${kv_bundle_file}
  COMMAND ${kv_native}/tools/helpbundle/helpbundle ${kv_bundle_file} ${kv_helpfiles}
  DEPENDS kv_native ${kv_helpfiles} ${kv_native}/tools/helpbundle/helpbundle
  COMMENT "Hilfedateien für den Browser"
  VERBATIM)
add_custom_target(kv_webbundle DEPENDS ${kv_bundle_file})

set(kv_web ${PROJECT_SOURCE_DIR}/console/web)
set(kv_web_link
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 -sASYNCIFY_IGNORE_INDIRECT=0
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
  -sEXIT_RUNTIME=0 -sMINIFY_HTML=0
  --shell-file ${kv_web}/shell.html --pre-js ${kv_web}/page.js
  "SHELL:--embed-file ${kv_bundle_file}@/kelvmark.bundle")
foreach(variant web single)
  if(variant STREQUAL "web")
    set(target kelvmark)
  else()
    set(target kelvmark_single)
    add_executable(${target} ${PROJECT_SOURCE_DIR}/app/main.cpp)
    target_link_libraries(${target} PRIVATE kv_app)
    target_compile_definitions(${target} PRIVATE KV_VERSION="${PROJECT_VERSION}")
    target_link_options(${target} PRIVATE -sSINGLE_FILE)
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME kelvmark SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${variant}
    LINK_DEPENDS "${kv_web}/shell.html;${kv_web}/page.js;${kv_bundle_file}")
  target_link_options(${target} PRIVATE ${kv_web_link})
  add_dependencies(${target} kv_webbundle)
endforeach()
