/*
 * Paints in two passes, first the form's colour everywhere but under the images, then each image's
 * visible part. FDib is shared by all images and keeps its capacity between paints.
 */
#include "vcl/win32/BitmapWindow.h"

#include <algorithm>

#include "vcl/Forms.h"

namespace vcl::win32 {

void TBitmapWindow::Paint(HWND window, const TForm& form) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // The form's colour around the images; clBtnFace is the system's own.
  // A COLORREF is laid out as TColor is.
  HBRUSH brush = form.Color == clBtnFace ? GetSysColorBrush(COLOR_BTNFACE)
                                          : CreateSolidBrush(static_cast<COLORREF>(form.Color & 0xFFFFFF));
  // Cutting the images out of the fill avoids flicker beneath them. The saved state must be
  // restored before the second pass, or the clipping would hide the images themselves.
  const int saved = SaveDC(dc);
  for (const TImage* image : form.Images())
    if (const TRect part = image->VisiblePart(); !part.IsEmpty())
      ExcludeClipRect(dc, part.Left, part.Top, part.Right, part.Bottom);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, brush);
  RestoreDC(dc, saved);
  // A system colour brush belongs to Windows and must not be deleted.
  if (form.Color != clBtnFace) DeleteObject(brush);

  for (const TImage* image : form.Images()) {
    const TRect part = image->VisiblePart();
    if (part.IsEmpty()) continue;
    const TBitmap* bitmap = image->Picture();
    const TColor* pixels = bitmap->Data();
    FDib.resize(static_cast<std::size_t>(bitmap->Width()) * static_cast<std::size_t>(bitmap->Height()));
    // A DIB pixel has blue in its lowest byte where a TColor has red. Rows of 32-bit pixels need
    // no padding.
    std::transform(pixels, pixels + FDib.size(), FDib.begin(), ColorToRgb);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = bitmap->Width();
    info.bmiHeader.biHeight = -bitmap->Height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, part.Left, part.Top, part.Width(), part.Height(), 0, 0, part.Width(), part.Height(),
                  FDib.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(window, &paint);
}

}  // namespace vcl::win32
