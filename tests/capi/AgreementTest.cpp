// A display through the C interface gives what the same display through the
// C++ interface gives: the text, every run with its target and item, the
// shown items with their spans and the store, for the example files and every fixture, under
// several host profiles and flags, also for a second display after a refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CApiSupport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> WhatsNewFiles() {
  std::vector<fs::path> files;
  for (const fs::path& folder : {fs::path(ZELM_EXAMPLES_DIR), fs::path(ZELM_FIXTURES_DIR)}) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path().extension() == ".csv") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

const std::vector<fs::path> kProfiles = {
    fs::path(ZELM_EXAMPLES_DIR) / "profiles/external.json",
    fs::path(ZELM_EXAMPLES_DIR) / "profiles/internal.json",
    fs::path(ZELM_FIXTURES_DIR) / "cli/author.json",
    fs::path(ZELM_FIXTURES_DIR) / "diff/host.json",
    fs::path(ZELM_FIXTURES_DIR) / "lint/host-mac.json",
    fs::path(ZELM_FIXTURES_DIR) / "browser/hostile.json",
};

// A first display of everything, the host's panel of new changes after it,
// the headlines only, and the rating panel.
const std::vector<unsigned> kFlags = {
    0,
    ZWN_FLAG_NEW_CHANGES_ONLY | ZWN_FLAG_PLATFORM_FILTER | ZWN_FLAG_RELEVANCE_FILTER,
    ZWN_FLAG_SALIENCE_FILTER,
    ZWN_FLAG_RATING_MODE | ZWN_FLAG_PLATFORM_FILTER,
};

TEST(CApiAgreement, DisplaysOfEveryFileAgreeWithTheCppInterface) {
  const std::vector<fs::path> files = WhatsNewFiles();
  ASSERT_GT(files.size(), 20u);
  for (const fs::path& profile : kProfiles) {
    zelmtest::ResetStandIns();
    const auto seeded = capitest::ApplyProfile(capitest::ReadFile(profile.string()));
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string() + " with " + profile.filename().string());
      const std::string text = capitest::ReadFile(file.string());
      const capitest::CppDisplay cpp = capitest::CppDisplays(text, kFlags, "\u2014\u2014", seeded);
      const capitest::CppDisplay c = capitest::CDisplays(text, kFlags, "\u2014\u2014", seeded);
      ASSERT_EQ(c.shown.size(), cpp.shown.size());
      for (std::size_t i = 0; i < cpp.shown.size(); ++i) {
        SCOPED_TRACE("display " + std::to_string(i) + ", flags " + std::to_string(kFlags[i]));
        EXPECT_EQ(c.shown[i].text16, cpp.shown[i].text16);
        EXPECT_EQ(c.shown[i].text, cpp.shown[i].text);
        EXPECT_EQ(c.shown[i].itemKeys, cpp.shown[i].itemKeys);
        EXPECT_EQ(c.shown[i].itemSpans, cpp.shown[i].itemSpans);
        // A host that groups the runs by style gets each style's runs in
        // the order the display recorded them.
        EXPECT_EQ(c.shown[i].runsByStyle, cpp.shown[i].runsByStyle);
        ASSERT_EQ(c.shown[i].runs.size(), cpp.shown[i].runs.size());
        for (std::size_t r = 0; r < cpp.shown[i].runs.size(); ++r) {
          const capitest::Run& expected = cpp.shown[i].runs[r];
          const capitest::Run& actual = c.shown[i].runs[r];
          EXPECT_EQ(actual.style, expected.style) << "run " << r;
          EXPECT_EQ(actual.start, expected.start) << "run " << r;
          EXPECT_EQ(actual.length, expected.length) << "run " << r;
          EXPECT_EQ(actual.target, expected.target) << "run " << r;
          EXPECT_EQ(actual.itemKey, expected.itemKey) << "run " << r;
        }
      }
      EXPECT_EQ(c.store, cpp.store);
    }
  }
}

}  // namespace
