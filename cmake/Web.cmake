# The web build's settings (emscripten): every test is one JavaScript file
# with its WebAssembly inside, every program of the site a JavaScript file
# and its WebAssembly as a script beside it (a page opened from file:// may
# not fetch a .wasm; lens_web_program), a runtime error is a C++ exception as
# on the other systems, and error lines carry a code address.

# Debian's emcc runs its JavaScript tools under the node first on the PATH,
# which does not look where Debian keeps node's modules (acorn).
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
find_program(LENS_NODE node REQUIRED)

add_compile_options(-fexceptions)
add_link_options(-fexceptions "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s SINGLE_FILE=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1"
                 "SHELL:-s USE_OFFSET_CONVERTER=1")

set(LENS_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# Where the site's programs are linked, TARGET.js and TARGET.wasm, before
# they go into the site.
set(LENS_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/programs)

# The functions of the JavaScript side that a program may sleep in: the
# console's read (platform/rtl/web/System.js), the page's event wait and its
# error box (platform/vcl/web/).
set(LENS_WEB_WAITS lens_console_read,lens_page_wait,lens_page_error_box)

# lens_web_program(TARGET EXPORT_NAME [WAITS FILE]): TARGET becomes TARGET.js
# in the site, for a page and for node alike: a factory named EXPORT_NAME
# that runs the program. Under node, bin/TARGET runs the same file as a
# console program.
#
# A program that waits gives WAITS: its console reads may then wait for the
# page's console, a windowed program for the page's events and error boxes
# (ASYNCIFY), and FILE names the functions that can be on the stack while it
# waits, as the optimised build names them (inlined ones
# are gone). Only they are made able to sleep, which saves two fifths of the
# program's size: otherwise every function that may throw or call through a
# pointer would be. The link fails when FILE names what no function of the
# program is (link-checking-waits), so a function renamed or gone fails the
# build, not the page. Builds optimised otherwise may inline otherwise, so
# they make every function able to sleep. The browser tests run the release
# build's reads.
#
# It is linked into LENS_PROGRAMS_DIR; the site (dist/web) takes TARGET.js,
# and its WebAssembly as TARGET.wasm.js, base64 text in a script, which the
# page's Program.js and node hand the program: emscripten's single file
# reaches its module through a data: URL, one of the slowest parts of the
# page's start.
function(lens_web_program target export_name)
  cmake_parse_arguments(PARSE_ARGV 2 web "" "WAITS" "")
  target_link_options(${target} PRIVATE "SHELL:-s ENVIRONMENT=web,node" "SHELL:-s MODULARIZE=1"
                      "SHELL:-s EXPORT_NAME=${export_name}")
  if(web_WAITS)
    target_link_options(${target} PRIVATE "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_IMPORTS=[${LENS_WEB_WAITS}]")
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
      target_link_options(${target} PRIVATE "SHELL:-s ASYNCIFY_ONLY=@${web_WAITS}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_WAITS})
      set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
                   bash ${PROJECT_SOURCE_DIR}/cmake/link-checking-waits ${CMAKE_CXX_LINKER_LAUNCHER})
    endif()
  endif()
  target_link_options(${target} PRIVATE "SHELL:-s SINGLE_FILE=0")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LENS_PROGRAMS_DIR})
  file(RELATIVE_PATH LENS_NODE_MODULE ${CMAKE_BINARY_DIR}/bin ${LENS_SITE_DIR}/${target}.js)
  set(LENS_NODE_PROGRAM ${target})
  configure_file(${PROJECT_SOURCE_DIR}/platform/rtl/web/node-program.js.in ${CMAKE_BINARY_DIR}/bin/${target}
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
endfunction()
