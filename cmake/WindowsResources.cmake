# The Windows programs' resources: one icon made at build time from the
# drawing every icon comes from (dist/lensview.svg), and per program a
# resource script with that icon, its version information and the manifest
# (dist/windows/program.rc.in, dist/windows/lens.manifest), compiled by the
# toolchain's windres.
enable_language(RC)
find_program(LENS_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(LENS_ICOTOOL icotool REQUIRED)

set(LENS_WINDOWS_ICON ${CMAKE_BINARY_DIR}/resources/lens.ico)
set(LENS_ICON_SIZES 16 24 32 48 256)
set(LENS_ICON_PNGS)
set(LENS_ICON_ARGS)
foreach(size IN LISTS LENS_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/resources/lens-${size}.png)
  list(APPEND LENS_ICON_PNGS ${png})
  # Windows reads the largest size as a PNG inside the icon; the small ones
  # as bitmaps, which every reader of icons knows.
  if(size EQUAL 256)
    list(APPEND LENS_ICON_ARGS --raw=${png})
  else()
    list(APPEND LENS_ICON_ARGS ${png})
  endif()
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND ${LENS_RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${png} ${CMAKE_SOURCE_DIR}/dist/lensview.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/lensview.svg
    VERBATIM)
endforeach()
add_custom_command(OUTPUT ${LENS_WINDOWS_ICON}
  COMMAND ${LENS_ICOTOOL} --create --output=${LENS_WINDOWS_ICON} ${LENS_ICON_ARGS}
  DEPENDS ${LENS_ICON_PNGS}
  COMMENT "Making the Windows icon ${LENS_WINDOWS_ICON}"
  VERBATIM)
add_custom_target(windows_icon DEPENDS ${LENS_WINDOWS_ICON})

# The copyright year is the build's (SOURCE_DATE_EPOCH when set, so a
# rebuild of a release gives the same bytes).
string(TIMESTAMP LENS_RC_YEAR "%Y" UTC)
set(LENS_RC_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(LENS_RC_ICON ${LENS_WINDOWS_ICON})
set(LENS_RC_MANIFEST ${CMAKE_SOURCE_DIR}/dist/windows/lens.manifest)

# lens_windows_resources(TARGET DESCRIPTION): gives the program TARGET its
# icon, its version information with DESCRIPTION, and the manifest.
function(lens_windows_resources target description)
  set(LENS_RC_NAME ${target})
  set(LENS_RC_FILE ${target}.exe)
  set(LENS_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/dist/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres reads the icon and the manifest; neither is a source CMake sees.
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
                              OBJECT_DEPENDS "${LENS_WINDOWS_ICON};${LENS_RC_MANIFEST}")
  add_dependencies(${target} windows_icon)
endfunction()
