// WM_CHAR as the shared key rule (Input.h) takes it. Windows sends Alt
// combinations as WM_SYSCHAR, so none arrive here; Ctrl with a letter
// arrives as its control character, and characters beyond the basic plane
// in two halves.
#pragma once

#include "vcl/win32/Api.h"

#include "vcl/Input.h"

namespace vcl::win32 {

class TKeyTranslator {
 public:
  // Fills `stroke` from one WM_CHAR and returns true, or returns false for
  // the first half of a character or a half without its partner.
  bool Character(WPARAM code, LPARAM flags, TKeyStroke& stroke);

 private:
  // The first half of a character beyond the basic plane.
  wchar_t FHighSurrogate = 0;
};

}  // namespace vcl::win32
