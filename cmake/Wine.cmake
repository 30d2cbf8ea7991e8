# Runs the Windows build's programs and tests under wine. Every run goes
# through one wrapper script, generated into the build folder with this
# folder's own wine prefix; it is also the emulator through which
# gtest_discover_tests lists the tests.
find_program(LENS_WINE NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)
find_program(LENS_WINESERVER NAMES wineserver HINTS /usr/lib/wine REQUIRED)
# Starts wine with address space randomization off (util-linux).
find_program(LENS_SETARCH NAMES setarch REQUIRED)
set(LENS_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(LENS_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${LENS_WINE_RUN} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
# A person's run has no time limit; every run of the build and its tests has.
set(LENS_WINE_TIMEOUT 120 CACHE STRING "Seconds that a test's or a test listing's run under wine may take")
set(CMAKE_CROSSCOMPILING_EMULATOR env LENS_WINE_TIMEOUT=${LENS_WINE_TIMEOUT} ${LENS_WINE_RUN})
