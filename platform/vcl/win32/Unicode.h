// UTF-8, the program's text, as the UTF-16 the Windows user interface takes.
#pragma once

#include <string>

#include "vcl/win32/Api.h"

namespace vcl::win32 {

inline std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

}  // namespace vcl::win32
