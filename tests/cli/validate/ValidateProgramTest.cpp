// whatsnew validate and console, run as a process: the library's registered
// command and what the program adds to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WhatsnewTest.h"

namespace {

namespace fs = std::filesystem;
using zelmtest::ExpectRefused;
using zelmtest::Fixture;
using zelmtest::Outcome;
using ValidateProgramTest = zelmtest::WhatsnewTest;

TEST_F(ValidateProgramTest, ValidateAndConsoleRunTheRegisteredCommand) {
  const std::string file = Fixture("WhatsNew.csv");
  // The fixture path may be relative while the command prints the absolute one, so the expectation
  // goes through fs::absolute; the whole line is compared, its CRLF included.
  const Outcome valid = Run({"validate", file});
  EXPECT_EQ(valid.status, 0) << valid.err;
  EXPECT_EQ(valid.out,
            "Reading What's New file at \"" + fs::absolute(file).string() + "\" finished\r\n");

  const fs::path missing = folder_ / "missing.csv";
  const Outcome failed = Run({"validate", missing.string()});
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.out,
            "Failed to read What's New file at \"" + missing.string() + "\" with result: -2\r\n");
  EXPECT_NE(failed.err.find("cannot read"), std::string::npos);

  // The words after the command name are joined with single blanks into one file path, so "a",
  // "-b", "c" becomes "a -b c" and -b is not taken for an option. The read fails with -2 as above,
  // yet console exits with 0 where validate exits with 2.
  const Outcome joined = Run({"console", "ValidateWhatsNew", "a", "-b", "c"});
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(joined.out, "Failed to read What's New file at \"" + fs::absolute("a -b c").string() +
                            "\" with result: -2\r\n");

  const Outcome listed = Run({"console"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.out.find("ValidateWhatsNew filepath - Parse a What's New file"),
            std::string::npos);

  ExpectRefused(Run({"console", "NoSuchCommand"}), "NoSuchCommand");
}

}  // namespace
