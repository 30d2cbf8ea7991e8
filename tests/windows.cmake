# The Windows build's tests of its programs, run under wine through the build
# folder's wrapper (cmake/Wine.cmake); the unit tests are listed in
# CMakeLists.txt. Every test that uses the build's prefix needs its wine
# server, which the last test ends.
add_test(NAME wine_stop COMMAND ${LENS_WINE_RUN} --stop)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

# The finder's transcripts, byte for byte against the Linux build's lensfind.
set(LENS_REFERENCE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build the Windows programs are compared with")
add_test(NAME finder_windows_transcripts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/finder-windows.sh ${LENS_REFERENCE_BUILD}/bin/lensfind
                 ${LENS_WINE_RUN} $<TARGET_FILE:lensfind>)
set_tests_properties(finder_windows_transcripts PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wine)

# The wrapper as a person uses it: from a script on a terminal, in the
# terminal's foreground, without a time limit unless one is asked for.
add_test(NAME wine_run_terminal
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/wine-run-terminal.sh ${LENS_WINE_RUN} $<TARGET_FILE:lensfind>)
set_tests_properties(wine_run_terminal PROPERTIES TIMEOUT 400 FIXTURES_REQUIRED wine)

# The zip for Windows users.
set(LENS_WINDOWS_PROGRAMS lensfind.exe)
set(LENS_WINDOWS_BUILT $<TARGET_FILE:lensfind>)
if(LENS_BUILD_VIEWER)
  list(APPEND LENS_WINDOWS_PROGRAMS lensview.exe)
  list(APPEND LENS_WINDOWS_BUILT $<TARGET_FILE:lensview>)
endif()
add_test(NAME windows_zip
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check-windows-zip.sh ${CMAKE_BINARY_DIR} ${LENS_WINE_RUN}
                 ${LENS_WINDOWS_PROGRAMS})
set_tests_properties(windows_zip PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wine)

# The programs' icon, version information and manifest, read back from the
# files.
add_test(NAME windows_resources
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check-windows-resources.sh
                 ${CMAKE_SOURCE_DIR}/dist/lensview.svg ${PROJECT_VERSION} ${LENS_WINDOWS_BUILT})
set_tests_properties(windows_resources PROPERTIES TIMEOUT 60)

# The X server tests' prefix, booted once before them, with the time a first
# boot takes on a loaded machine. Booted by the first test instead, within
# the 20 s that test gives a window to appear, the boot was cut short there
# and left the prefix without its system colours for every test after it.
# It passes once the button-face colour, which windows.sh reads, is there,
# and ends the prefix's server: a wine desktop keeps the display it began on.
add_test(NAME wine_x11_boot
         COMMAND env -u LENS_WINE_TIMEOUT -u DISPLAY LENS_WINE_PREFIX=${CMAKE_BINARY_DIR}/wine-x11
                 bash -c "\"$1\" reg query 'HKCU\\Control Panel\\Colors' /v ButtonFace; status=$?; \"$1\" --stop; exit $status"
                 boot ${LENS_WINE_RUN})
set_tests_properties(wine_x11_boot PROPERTIES TIMEOUT 600 FIXTURES_SETUP wine-x11 RESOURCE_LOCK wine-x11)

# lensfind.exe on a real console: Ctrl+Z then Enter ends the input. It
# shares the X server tests' prefix, whose server each of them ends.
add_test(NAME finder_windows_console
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/console-windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                 $<TARGET_FILE:lensfind>)
set_tests_properties(finder_windows_console PROPERTIES TIMEOUT 180 RESOURCE_LOCK wine-x11 FIXTURES_REQUIRED wine-x11)

# lensfind.exe in a console of its own waits for Enter after its result; in
# a console shared with cmd it does not.
add_test(NAME finder_windows_own_console
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/own-console-windows.sh ${LENS_WINE_RUN}
                 ${CMAKE_BINARY_DIR}/wine-x11 $<TARGET_FILE:lensfind>)
set_tests_properties(finder_windows_own_console PROPERTIES TIMEOUT 180 RESOURCE_LOCK wine-x11 FIXTURES_REQUIRED wine-x11)

# The viewer in a real window under wine on its own virtual X server, driven
# by the same script as the Linux viewer.
if(LENS_BUILD_VIEWER)
  add_test(NAME viewer_windows_e2e
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/viewer.sh $<TARGET_FILE:lensview>)
  add_test(NAME viewer_windows_stress
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/stress.sh $<TARGET_FILE:lensview>)
  # A pipe nobody reads while 900 keys arrive, then a close, then the reader.
  add_test(NAME viewer_windows_console
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/console.sh $<TARGET_FILE:lensview>)
  # They use the prefix's one wine server, which each ends.
  set_tests_properties(viewer_windows_e2e viewer_windows_stress viewer_windows_console PROPERTIES TIMEOUT 300
                       RESOURCE_LOCK wine-x11 FIXTURES_REQUIRED wine-x11)
  # At 144 pixels per inch, in a prefix of its own: the setting is kept in
  # the prefix's registry and would reach the tests above.
  add_test(NAME viewer_windows_dpi
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-dpi
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/dpi.sh $<TARGET_FILE:lensview>)
  set_tests_properties(viewer_windows_dpi PROPERTIES TIMEOUT 300)
  # At 192 pixels per inch on a 1024 x 768 screen, in a prefix of its own.
  add_test(NAME viewer_windows_oversized
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-dpi192
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/oversized.sh $<TARGET_FILE:lensview>)
  set_tests_properties(viewer_windows_oversized PROPERTIES TIMEOUT 300)
  # The backend's answer to a DPI change, which wine never sends itself.
  add_executable(test_win32_dpi test_win32_dpi.cpp)
  target_link_libraries(test_win32_dpi PRIVATE vcl::window gtest_main)
  add_test(NAME viewer_windows_dpi_change
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/x11-windows.sh $<TARGET_FILE:test_win32_dpi>)
  set_tests_properties(viewer_windows_dpi_change PROPERTIES TIMEOUT 120 RESOURCE_LOCK wine-x11 FIXTURES_REQUIRED wine-x11)
  # Below 96 pixels per inch the form keeps its designed size, as on Linux:
  # the window, the picture and the reports of 96.
  add_test(NAME viewer_windows_72dpi
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-dpi72
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/viewer.sh $<TARGET_FILE:lensview>)
  set_tests_properties(viewer_windows_72dpi PROPERTIES TIMEOUT 300)
  # The expected reports come from the Linux build's tool, as on Linux.
  set_tests_properties(viewer_windows_e2e viewer_windows_stress viewer_windows_console viewer_windows_dpi
                       viewer_windows_oversized viewer_windows_72dpi PROPERTIES
                       ENVIRONMENT LENS_E2E_EXPECTED_REPORT=${LENS_REFERENCE_BUILD}/bin/expected_report)
  set_property(TEST viewer_windows_72dpi APPEND PROPERTY ENVIRONMENT LENS_E2E_LOG_PIXELS=72)
  set_property(TEST viewer_windows_oversized APPEND PROPERTY ENVIRONMENT LENS_E2E_SYSTEM_BOX=1)
endif()

# The installer, where makensis is there to make it.
if(LENS_INSTALLER)
  add_test(NAME windows_installer
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check-windows-installer.sh ${LENS_INSTALLER}
                   ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11 ${PROJECT_VERSION}
                   ${CMAKE_SOURCE_DIR}/dist/lensview.svg)
  # It runs the viewer in the X server tests' prefix.
  set_tests_properties(windows_installer PROPERTIES TIMEOUT 240 RESOURCE_LOCK wine-x11 FIXTURES_REQUIRED wine-x11)
endif()

# Every run under wine in the tests is time-limited (the GoogleTest ones get
# the limit through the emulator, cmake/Wine.cmake).
get_property(lens_wine_tests DIRECTORY PROPERTY TESTS)
set_property(TEST ${lens_wine_tests} APPEND PROPERTY ENVIRONMENT LENS_WINE_TIMEOUT=${LENS_WINE_TIMEOUT})
