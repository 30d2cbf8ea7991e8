// The messages of Windows error numbers.
#include <windows.h>

#include <gtest/gtest.h>

#include "rtl/Errors.h"

namespace {

// ERROR_ACCESS_DENIED is named; other numbers, a closed pipe's among them,
// are shown as numbers. 13 is only EACCES on POSIX.
TEST(ErrorTextTest, SystemNumbers) {
  EXPECT_EQ(ERROR_ACCESS_DENIED, 5);
  EXPECT_EQ(rtl::ErrorMessage(5), "File access denied");
  EXPECT_EQ(rtl::ErrorMessage(13), "I/O error 13");
  EXPECT_EQ(rtl::ErrorMessage(232), "I/O error 232");
  EXPECT_EQ(rtl::ErrorMessage(109), "I/O error 109");
}

}  // namespace
