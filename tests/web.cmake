# The web build's tests of its programs and pages; the unit tests, run under
# node, are listed in CMakeLists.txt.

# The finder's transcripts under node, byte for byte against the Linux
# build's lensfind.
set(LENS_REFERENCE_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build the web programs are compared with")
add_test(NAME finder_web_transcripts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/finder-web.sh ${LENS_REFERENCE_BUILD}/bin/lensfind
                 ${CMAKE_BINARY_DIR}/bin/lensfind)
set_tests_properties(finder_web_transcripts PROPERTIES TIMEOUT 600)

# ... and where the process meets its surroundings: a full, closed or unread
# output, the file size limit, and signals it was started with ignored.
add_test(NAME finder_web_process
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/finder-web-process.sh ${LENS_REFERENCE_BUILD}/bin/lensfind
                 ${CMAKE_BINARY_DIR}/bin/lensfind)
set_tests_properties(finder_web_process PROPERTIES TIMEOUT 300)

# The pages in headless Chromium: the browser tests' packages (puppeteer-core
# to drive Debian's chromium, axe-core to judge accessibility) come from the
# committed lock file into this build folder.
find_program(LENS_NPM npm REQUIRED)
find_program(LENS_NODE node REQUIRED)
set(LENS_NPM_DIR ${CMAKE_BINARY_DIR}/npm)
file(MAKE_DIRECTORY ${LENS_NPM_DIR})
add_custom_command(OUTPUT ${LENS_NPM_DIR}/node_modules/.package-lock.json
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/package.json
          ${CMAKE_CURRENT_SOURCE_DIR}/web/package-lock.json ${LENS_NPM_DIR}
  COMMAND ${LENS_NPM} ci --no-audit --no-fund --ignore-scripts --loglevel=error
  WORKING_DIRECTORY ${LENS_NPM_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/package.json ${CMAKE_CURRENT_SOURCE_DIR}/web/package-lock.json
  COMMENT "Installing the browser tests' packages"
  VERBATIM)
add_custom_target(web_test_packages ALL DEPENDS ${LENS_NPM_DIR}/node_modules/.package-lock.json)

# Screenshots of the pages land in screenshots/ for a person to look at.
add_test(NAME web_site
         COMMAND ${LENS_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/site-test.js ${LENS_SITE_DIR} ${LENS_WEB_ZIP}
                 ${LENS_REFERENCE_BUILD}/bin/lensfind ${LENS_REFERENCE_BUILD}/bin/expected_report
                 ${CMAKE_BINARY_DIR}/screenshots)
set_tests_properties(web_site PROPERTIES TIMEOUT 1000 ENVIRONMENT NODE_PATH=${LENS_NPM_DIR}/node_modules)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/screenshots)
