// Paints a form in its window: the form's colour (the system's button face
// for clBtnFace) with the visible parts of its image bitmaps over it, as
// device-independent bitmaps.
#pragma once

#include <cstdint>
#include <vector>

#include "vcl/win32/Api.h"

namespace vcl {
class TForm;
}

namespace vcl::win32 {

class TBitmapWindow {
 public:
  // Answers WM_PAINT for `window`, which shows `form`.
  void Paint(HWND window, const TForm& form);

 private:
  // The pixels of one image in a DIB's order.
  std::vector<std::uint32_t> FDib;
};

}  // namespace vcl::win32
