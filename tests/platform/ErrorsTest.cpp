// The exception log.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "zelmcore/Errors.h"

namespace {

// Each exception pointer, null included, is logged while stderr is captured, and the output must
// be a single line holding the expected part. Line breaks inside a message become blanks, so
// "one\ntwo\r\n" shows as "one two".
TEST(LogException, WritesOneLinePerException) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    std::string expectedPart;
  } cases[] = {
      {"zelm_exception with its code", std::make_exception_ptr(zelm::zelm_exception("gone", -2)),
       "-2"},
      {"standard exception", std::make_exception_ptr(std::runtime_error("plain failure")),
       "plain failure"},
      {"message over several lines", std::make_exception_ptr(std::runtime_error("one\ntwo\r\n")),
       "one two"},
      {"not a standard exception", std::make_exception_ptr(17), "unknown"},
      {"no exception", nullptr, "zelm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::internal::CaptureStderr();
    zelm::LogException(c.error);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.expectedPart), std::string::npos) << log;
    // On an empty log, size() - 1 would wrap to npos and equal the failed find below, which would
    // then pass.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos) << log;
  }
}

}  // namespace
