// What several unit tests need: an expected runtime error, captured console
// output, a pixel-by-pixel picture comparison, rectangles in messages, the
// viewer's expected reports and a fresh application on a headless backend.
// Portable: no system calls.
#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ExpectedReport.h"
#include "rtl/Console.h"
#include "rtl/Errors.h"
#include "vcl/Forms.h"
#include "vcl/HeadlessBackend.h"

namespace vcl {

// How a failing check shows a rectangle.
inline std::ostream& operator<<(std::ostream& out, const TRect& rect) {
  return out << "{" << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom << "}";
}

}  // namespace vcl

namespace testsupport {

// Passes when `action` raises the runtime error `code` with its message;
// says what happened instead otherwise. Use as
// EXPECT_TRUE(RaisesRuntimeError(action, code)).
template <class F>
testing::AssertionResult RaisesRuntimeError(F&& action, int code) {
  try {
    std::forward<F>(action)();
  } catch (const rtl::ERuntimeError& error) {
    if (error.Code() == code && error.what() == rtl::ErrorMessage(code)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "runtime error " << error.Code() << " (" << error.what()
                                       << ") instead of " << code;
  }
  return testing::AssertionFailure() << "no runtime error, expected " << code;
}

// The runtime error number that writing a line to descriptor `fd` raises,
// 0 when the write succeeds.
inline int WriteErrorCode(int fd) {
  rtl::FdStreamBuf buffer(fd);
  std::ostream out(&buffer);
  try {
    rtl::WriteLn(out, "0 < A2 < 125663");
  } catch (const rtl::ERuntimeError& error) {
    return error.Code();
  }
  return 0;
}

// While it lives, the console output of the routines that have no stream
// parameter and everything written to standard error are kept here. The
// destructor puts both back, also when an exception leaves the scope, so a
// failing test cannot leave later tests writing into a dead stream.
class CapturedOutput {
 public:
  // `output` takes the console output in place of this object's own text (a
  // stream that fails every write, say).
  explicit CapturedOutput(std::ostream* output = nullptr)
      : FOldOutput(&rtl::Output()), FOldErrors(std::cerr.rdbuf(FErrors.rdbuf())) {
    rtl::SetOutput(output ? output : &FOutput);
  }
  ~CapturedOutput() {
    std::cerr.rdbuf(FOldErrors);
    rtl::SetOutput(FOldOutput);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;

  std::string Output() const { return FOutput.str(); }
  std::string Errors() const { return FErrors.str(); }

 private:
  std::ostringstream FOutput, FErrors;
  std::ostream* FOldOutput;
  std::streambuf* FOldErrors;
};

// An output whose every write fails; the runtime reports such a failure as
// the write error reWriteFailed.
class FailingOutput : public std::ostream {
 public:
  FailingOutput() : std::ostream(nullptr) { rdbuf(&FBuffer); }

 private:
  struct Refusing : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
  } FBuffer;
};

// Runs `action` and returns its console output.
template <class F>
std::string Captured(F&& action) {
  CapturedOutput captured;
  std::forward<F>(action)();
  return captured.Output();
}

// Passes when two pictures have the same size and the same colour at every
// pixel; names the first difference otherwise. Any bitmap with Width(),
// Height() and At(x, y) will do.
template <class Bitmap>
testing::AssertionResult SamePicture(const Bitmap& got, const Bitmap& want) {
  if (got.Width() != want.Width() || got.Height() != want.Height())
    return testing::AssertionFailure() << "size " << got.Width() << " x " << got.Height() << " instead of "
                                       << want.Width() << " x " << want.Height();
  for (int y = 0; y < got.Height(); ++y)
    for (int x = 0; x < got.Width(); ++x)
      if (got.At(x, y) != want.At(x, y))
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << std::hex
                                           << static_cast<unsigned long>(got.At(x, y)) << " instead of 0x"
                                           << static_cast<unsigned long>(want.At(x, y));
  return testing::AssertionSuccess();
}

// While it lives, the program's Application is a fresh one of its own, on a
// headless backend and a headless console the test holds: no form, no error
// box, no presentation, no report carries over from another test.
class FreshApplication {
 public:
  FreshApplication() : FPrevious(vcl::Application) {
    auto backend = std::make_unique<vcl::THeadlessBackend>();
    auto console = std::make_unique<vcl::THeadlessConsole>();
    Backend = backend.get();
    Console = console.get();
    FApplication = std::make_unique<vcl::TApplication>();
    vcl::Application = FApplication.get();
    FApplication->Initialize(std::move(backend), std::move(console));
  }
  ~FreshApplication() {
    vcl::Application = FPrevious;
    FApplication.reset();
  }
  FreshApplication(const FreshApplication&) = delete;
  FreshApplication& operator=(const FreshApplication&) = delete;

  vcl::THeadlessBackend* Backend;
  vcl::THeadlessConsole* Console;

 private:
  vcl::TApplication* FPrevious;
  std::unique_ptr<vcl::TApplication> FApplication;
};

}  // namespace testsupport
