# The Windows build's tests, run under wine through the build folder's
# wrapper (cmake/Wine.cmake). Every one of them needs the prefix's wine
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
add_test(NAME windows_zip
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/check-windows-zip.sh ${CMAKE_BINARY_DIR} ${LENS_WINE_RUN}
                 lensfind.exe)
set_tests_properties(windows_zip PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED wine)
