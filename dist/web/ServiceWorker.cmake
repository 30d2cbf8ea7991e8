# Writes the service worker from its template: the site's files, and a
# cache name from a digest of their contents.
# cmake -DSITE=DIR -DFILES=a;b -DTEMPLATE=sw.js.in -DOUTPUT=sw.js -P ServiceWorker.cmake
set(digests "")
set(LENS_SITE_LIST "")
foreach(file ${FILES})
  if(file STREQUAL "sw.js")
    continue()
  endif()
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND LENS_SITE_LIST "  './${file}',\n")
endforeach()
string(SHA256 LENS_SITE_VERSION "${digests}")
string(SUBSTRING ${LENS_SITE_VERSION} 0 16 LENS_SITE_VERSION)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
