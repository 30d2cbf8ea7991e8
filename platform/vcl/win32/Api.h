// The Windows API for the files of this folder: windows.h without its min
// and max macros, which would break the standard library's.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
