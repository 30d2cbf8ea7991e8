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

# The zip for Windows users.
set(LENS_WINDOWS_PROGRAMS lensfind.exe)
if(LENS_BUILD_VIEWER)
  list(APPEND LENS_WINDOWS_PROGRAMS lensview.exe)
endif()
add_test(NAME windows_zip
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check-windows-zip.sh ${CMAKE_BINARY_DIR} ${LENS_WINE_RUN}
                 ${LENS_WINDOWS_PROGRAMS})
set_tests_properties(windows_zip PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wine)

# lensfind.exe on a real console: Ctrl+Z then Enter ends the input. It
# shares the X server tests' prefix, whose server each of them ends.
add_test(NAME finder_windows_console
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/console-windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                 $<TARGET_FILE:lensfind>)
set_tests_properties(finder_windows_console PROPERTIES TIMEOUT 180 RESOURCE_LOCK wine-x11)

# The viewer in a real window under wine on its own virtual X server, driven
# by the same script as the Linux viewer.
if(LENS_BUILD_VIEWER)
  add_test(NAME viewer_windows_e2e
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/viewer.sh $<TARGET_FILE:lensview>)
  add_test(NAME viewer_windows_stress
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-x11
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/stress.sh $<TARGET_FILE:lensview>)
  # Both use the prefix's one wine server, which each ends.
  set_tests_properties(viewer_windows_e2e viewer_windows_stress PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine-x11)
  # At 144 pixels per inch, in a prefix of its own: the setting is kept in
  # the prefix's registry and would reach the tests above.
  add_test(NAME viewer_windows_dpi
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows.sh ${LENS_WINE_RUN} ${CMAKE_BINARY_DIR}/wine-dpi
                   ${CMAKE_CURRENT_SOURCE_DIR}/e2e/dpi.sh $<TARGET_FILE:lensview>)
  set_tests_properties(viewer_windows_dpi PROPERTIES TIMEOUT 300)
  # The expected reports come from the Linux build's tool, as on Linux.
  set_tests_properties(viewer_windows_e2e viewer_windows_stress viewer_windows_dpi PROPERTIES
                       ENVIRONMENT LENS_E2E_EXPECTED_REPORT=${LENS_REFERENCE_BUILD}/bin/expected_report)
endif()

# The installer, where makensis is there to make it.
if(LENS_INSTALLER)
  add_test(NAME windows_installer
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check-windows-installer.sh ${LENS_INSTALLER}
                   ${LENS_WINE_RUN} ${LENS_WINE_PREFIX})
  set_tests_properties(windows_installer PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wine)
endif()
