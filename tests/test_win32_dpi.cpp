// The Win32 backend moved to a monitor of another DPI, in a real window
// under wine. Wine has one DPI for every monitor and never sends
// WM_DPICHANGED itself, so the test sends what Windows would: the new DPI and
// a suggested rectangle. Needs an X display; each window fits a 1024 x 768
// screen, as wine keeps a window on the screen.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "DesignedForm.h"
#include "vcl/Forms.h"
#include "vcl/Win32Backend.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

using namespace vcl;

int Drawings = 0;

// The viewer's form, drawing in its create event.
class TDpiForm : public testsupport::TDesignedForm {
 public:
  TDpiForm() {
    Caption = "DPI change";
    OnCreate = [this](TObject*) {
      Image1.Canvas().FillRect({0, 0, Image1.Width, Image1.Height});
      ++Drawings;
    };
  }
};

TDpiForm* Form = nullptr;

struct TSeen {
  int ppi;
  RECT suggested, window, client;
  int clientWidth, clientHeight, imageLeft, bitmapWidth, drawings;
};

TEST(Win32Backend, TakesTheSuggestedRectangleAndScalesTheFormAgainOnADpiChange) {
  Application->Initialize(vcl::CreateWin32Backend());
  // Started at the system's DPI, which the wine prefix sets to 96.
  Application->CreateForm(Form);
  ASSERT_EQ(Form->PixelsPerInch, 96);
  // What the form is like after each change, taken on the program's own
  // thread: a key that follows the change is handled after it.
  std::vector<TSeen> seen;
  std::atomic<int> looked{0};
  int ppi = 0;
  RECT suggested{};
  HWND window = nullptr;
  Form->OnKeyPress = [&](TObject*, char&) {
    TSeen s{ppi, suggested, {}, {}, Form->ClientWidth, Form->ClientHeight, Form->Image1.Left,
            Form->Image1.Picture()->Width(), Drawings};
    GetWindowRect(window, &s.window);
    GetClientRect(window, &s.client);
    seen.push_back(s);
    ++looked;
  };
  bool found = false;
  std::thread monitor([&] {
    HWND shown = nullptr;
    for (int k = 0; k < 200 && shown == nullptr; ++k) {
      shown = FindWindowW(L"LensForm", L"DPI change");
      if (shown == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    found = shown != nullptr;
    if (!found) return;
    window = shown;
    const LONG style = GetWindowLongW(window, GWL_STYLE), exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    int x = 40;
    for (const int next : {144, 120, 132, 96}) {
      // Windows suggests the frame around the client area scaled for the
      // new DPI, where the user dragged the window.
      RECT rect{0, 0, vcl::MulDiv(602, next, 96), vcl::MulDiv(401, next, 96)};
      AdjustWindowRectEx(&rect, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(exStyle));
      OffsetRect(&rect, x - rect.left, 30 - rect.top);
      x += 10;
      ppi = next;
      suggested = rect;
      const int before = looked;
      SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(next, next), reinterpret_cast<LPARAM>(&rect));
      PostMessageW(window, WM_CHAR, 'k', 0);
      for (int k = 0; k < 200 && looked == before; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
  });
  Application->Run();
  monitor.join();
  ASSERT_TRUE(found) << "no window appeared";
  ASSERT_EQ(seen.size(), 4u);
  for (const TSeen& s : seen) {
    SCOPED_TRACE(s.ppi);
    EXPECT_EQ(s.window.left, s.suggested.left);
    EXPECT_EQ(s.window.top, s.suggested.top);
    EXPECT_EQ(s.window.right, s.suggested.right);
    EXPECT_EQ(s.window.bottom, s.suggested.bottom);
    // The form as it starts at that DPI, its client area the window's.
    EXPECT_EQ(s.clientWidth, vcl::MulDiv(602, s.ppi, 96));
    EXPECT_EQ(s.clientHeight, vcl::MulDiv(401, s.ppi, 96));
    EXPECT_EQ(s.client.right, s.clientWidth);
    EXPECT_EQ(s.client.bottom, s.clientHeight);
    EXPECT_EQ(s.imageLeft, vcl::MulDiv(10, s.ppi, 96));
    // The drawing is not made again: drawn once, its bitmap at the image's
    // new size (the drawing about its centre).
    EXPECT_EQ(s.bitmapWidth, vcl::MulDiv(600, s.ppi, 96));
    EXPECT_EQ(s.drawings, 1);
  }
}

}  // namespace
