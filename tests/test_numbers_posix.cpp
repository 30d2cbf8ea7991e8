// The messages of POSIX error numbers.
#include <cerrno>

#include <gtest/gtest.h>

#include "rtl/Errors.h"

namespace {

// EACCES is named; other numbers, EIO and EPIPE among them, are shown as
// numbers.
TEST(ErrorTextTest, SystemNumbers) {
  EXPECT_EQ(EACCES, 13);
  EXPECT_EQ(rtl::ErrorMessage(13), "File access denied");
  EXPECT_EQ(rtl::ErrorMessage(5), "I/O error 5");
  EXPECT_EQ(rtl::ErrorMessage(32), "I/O error 32");
}

}  // namespace
