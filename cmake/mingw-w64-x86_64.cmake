# Cross-builds 64-bit Windows programs with mingw-w64 (Debian package
# g++-mingw-w64-x86-64-posix). The posix thread flavour is the one whose
# standard library has std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LENS_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LENS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LENS_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LENS_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LENS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static linking leaves only system DLLs imported, so the programs run on a
# stock Windows with nothing beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
