// whatsnew render of the example file, run as a process: the ansi output for
// an external user pinned to a fixture, the nesting of the two status label
// runs, and every drawn format under every example profile, which the
// sanitizer build runs too.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "TestSupport.h"

namespace {

using zelmtest::Outcome;

const std::string kExample = std::string(ZELM_EXAMPLES_DIR) + "/WhatsNew.csv";

std::string Profile(const std::string& name) {
  return std::string(ZELM_EXAMPLES_DIR) + "/profiles/" + name + ".json";
}

class ExampleRenderTest : public zelmtest::ProgramTest {
 protected:
  ExampleRenderTest() : ProgramTest("example-render") {}

  // The render's standard output; the run must succeed.
  std::string Render(const std::vector<std::string>& options) {
    std::vector<std::string> args{"render", kExample};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return outcome.out;
  }
};

TEST_F(ExampleRenderTest, AnsiForAnExternalUserOfNewChangesOnThisPlatform) {
  EXPECT_EQ(Render({"--host", Profile("external"), "--flags", "3", "--format", "ansi", "--color",
                    "always"}),
            zelmtest::ReadFixture("render/example-external-flags3.ansi"));
}

std::size_t Count(const std::string& text, const std::regex& pattern) {
  return static_cast<std::size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

// Both label runs cover each label: the status label run is the outer one,
// as the runs of one stretch nest by style value.
TEST_F(ExampleRenderTest, StatusLabelRunEnclosesTheSecondaryOne) {
  const std::vector<std::string> external{"--host", Profile("external"), "--flags", "3"};
  struct Case {
    const char* format;
    std::regex label;
  } cases[] = {
      {"html", std::regex("<span class=\"kStyleStatusLabel\" data-run=\"([0-9]+)\">"
                          "<span class=\"kStyleStatusLabelSecondary\" data-run=\"\\1\">"
                          "UNLOCKED</span></span>")},
      {"ansi", std::regex("\t\x1b\\[32;1mUNLOCKED\x1b\\[0m\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<std::string> options = external;
    options.insert(options.end(), {"--format", c.format, "--color", "always"});
    const std::string out = Render(options);
    EXPECT_EQ(Count(out, c.label), 3u) << "three features of the example are unlocked";
    EXPECT_EQ(Count(out, std::regex("UNLOCKED")), 3u);
  }
}

// The formats that draw style runs, for each persona of the examples and the
// default host, with the flags of a host's panels and of the rating panel.
TEST_F(ExampleRenderTest, DrawnFormatsRenderForEveryProfileAndFlags) {
  const std::vector<std::vector<std::string>> hosts = {
      {}, {"--host", Profile("external")}, {"--host", Profile("internal")}};
  for (const auto& host : hosts) {
    for (const char* flags : {"0", "3", "7", "15", "16", "23"}) {
      for (const char* format : {"ansi", "html"}) {
        SCOPED_TRACE(std::string(format) + " --flags " + flags +
                     (host.empty() ? " default host" : " " + host[1]));
        std::vector<std::string> options = host;
        options.insert(options.end(), {"--flags", flags, "--format", format, "--color", "always"});
        EXPECT_FALSE(Render(options).empty());
      }
    }
  }
}

}  // namespace
