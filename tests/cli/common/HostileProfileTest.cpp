// Host profiles that no integrator meant to write. Each is refused with one
// line that starts with the profile's name, or read with a defined result.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "common/Error.h"
#include "common/Profile.h"

namespace {

// Feeds ParseProfile JSON texts under the name p.json and checks both ways it can end. RefusalOf
// turns the outcome into a string, so one table of bad texts can check the prefix, the single line
// and the wording of each message. The second test takes values that are strange but valid and
// checks that they arrive unchanged.
bool IsOneLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

// Neither an accepted text nor a foreign exception yields a string starting with "p.json: ", so
// both fail the caller's prefix check and show up in its output.
std::string RefusalOf(const std::string& text) {
  try {
    whatsnew::ParseProfile(text, "p.json");
  } catch (const whatsnew::Error& error) {
    return error.what();
  } catch (const std::exception& error) {
    return std::string("(not a whatsnew::Error) ") + error.what();
  }
  return "(accepted)";
}

TEST(HostileProfileTest, RefusalsAreOneLineThatNamesTheProblem) {
  // The brackets are never closed; a parser that recursed once per level could run out of stack
  // here.
  const std::string deep(100'000, '[');
  struct Case {
    const char* name;
    // The text with a NUL is built with its length, 15; from the bare literal the string would end
    // after 9 bytes.
    std::string text;
    // Where this is just "p.json: ", the wording after the prefix is left open. The stage
    // 4294967296 is 2^32, which cut to 32 bits would pass as 0, so its case asks for the range in
    // the message.
    std::string named;  // part of the message
  } cases[] = {
      {"line break in a key", R"({"a\nb": 1})", "unknown key"},
      {"carriage return in a key", R"({"client": {"x\ry": "1"}})", "unknown key"},
      {"line break in a beta feature key", R"({"betaFeatures": {"X\nY": 5}})",
       "expected an object"},
      {"raw control character in a key", "{\"a\x01\": 1}", "p.json: "},
      {"invalid UTF-8 in a string", "{\"client\": {\"version\": \"\xFF\"}}", "p.json: "},
      {"NUL byte in the text", std::string("{\"client\"\0: {}}", 15), "p.json: "},
      {"unpaired surrogate escape", R"({"translations": {"k": "\ud800"}})", "p.json: "},
      {"stage beyond 32 bits", R"({"betaFeatures": {"X": {"stage": 4294967296}}})",
       "betaFeatures.X.stage: expected an integer from -2147483648 to 2147483647"},
      {"stage as a fraction", R"({"betaFeatures": {"X": {"stage": 1.5}}})",
       "betaFeatures.X.stage: expected an integer"},
      {"number beyond 64 bits", R"({"betaFeatures": {"X": {"visibility": 1e400}}})", "p.json: "},
      {"arrays nested 100000 deep", R"({"client": )" + deep, "p.json: "},
      {"empty text", "", "p.json: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = RefusalOf(c.text);
    EXPECT_EQ(message.rfind("p.json: ", 0), 0u) << message;
    EXPECT_TRUE(IsOneLine(message)) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
  }
}

// In the raw literal \n and \t are JSON escapes, which the parser decodes; the expected strings
// hold the real newline and tab.
TEST(HostileProfileTest, OddValuesAreReadAsTheyStand) {
  const whatsnew::HostProfile profile = whatsnew::ParseProfile(
      R"({"client": {"version": "25\n2", "build": ""},
          "betaFeatures": {"": {"jiraId": "", "stage": -7, "visibility": 2147483647}},
          "store": {"WhatsNew.AllSeenItems": " x\ty"}})",
      "p.json");
  EXPECT_EQ(profile.clientVersion, "25\n2");
  EXPECT_EQ(profile.clientBuild, "");
  // This must be an ASSERT: without the entry, the at("") calls below would throw.
  ASSERT_EQ(profile.betaFeatures.count(""), 1u);
  EXPECT_EQ(profile.betaFeatures.at("").stage, -7);
  EXPECT_EQ(profile.betaFeatures.at("").visibility, 2147483647);
  EXPECT_EQ(profile.store.at("WhatsNew.AllSeenItems"), " x\ty");
}

}  // namespace
