// Each run's part of the panel, and the rating panel's items with their
// questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplaySupport.h"
#include "zelmwhatsnew/Panel.h"

namespace displaytest {
namespace {

using zelmtest::ToStd;
using zelmwhatsnew::Panel;
using zelmwhatsnew::PanelPart;
using zelmwhatsnew::PanelRun;

class PanelTest : public DisplayTest {};

// One line per run: "part key change text".
std::vector<std::string> Describe(const Panel& panel) {
  // Run offsets count UTF-8 bytes, so the text is converted before it is cut; the bullet, for one,
  // takes three bytes.
  const std::string utf8 = ToStd(zelm::UTF16to8(panel.text));
  std::vector<std::string> lines;
  for (const PanelRun& run : panel.runs) {
    // The quotes keep empty runs visible, and a change index of -1 marks a run that is not part of
    // a change line.
    lines.push_back(
        std::to_string(static_cast<int>(run.part)) + " " + ToStd(run.itemKey) + " " +
        std::to_string(run.changeIndex) + " \"" +
        utf8.substr(static_cast<std::size_t>(run.start), static_cast<std::size_t>(run.length)) +
        "\"");
  }
  return lines;
}

TEST_F(PanelTest, EachRunHasItsPart) {
  Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, true);
  Load(WhatsNewText(
      {{.version = "25.2", .grouping = "ZELM-1", .url = "https://a.example/x", .message = "First"},
       {.version = "25.2", .grouping = "MISC", .platform = "Win", .message = "Misc"}},
      "24.0"));
  const Panel panel = zelmwhatsnew::DisplayPanel(*data, Flags(0), u"--");
  // The same display as GetFormattedTextForDisplay, runs and all.
  const UTF16String text = Show(0, u"--");
  EXPECT_EQ(ToU16(panel.text), ToU16(text));
  // The fixture's styles group the runs by style; comparing their total with the panel's flat list
  // catches a run that is dropped or listed twice.
  std::size_t runs = 0;
  for (const auto& [style, styleRuns] : styles) runs += styleRuns.size();
  EXPECT_EQ(panel.runs.size(), runs);

  // The heading belongs to no item and has an empty key, hence the two spaces after its 0. The
  // label UNLOCKED has two runs of its own, and the empty run is the platform note of a row
  // without platform. Change indexes start again at 0 for MISC.
  const std::vector<std::string> expected = {
      "0  -1 \"\n\tChanges since v24.0\n\n\"",
      "2 ZELM-1 -1 \"Alpha\"",
      "3 ZELM-1 -1 \"UNLOCKED\"",
      "3 ZELM-1 -1 \"UNLOCKED\"",
      "4 ZELM-1 -1 \"Alpha desc\"",
      "6 ZELM-1 -1 \"View more\"",
      "5 ZELM-1 0 \"\t\xE2\x80\xA2 \t\"",
      "5 ZELM-1 0 \"\"",
      "5 ZELM-1 0 \"First\"",
      "5 ZELM-1 0 \" (v25.2)\"",
      "8 ZELM-1 -1 \"\n--\n\"",
      "2 MISC -1 \"Miscellaneous\"",
      "5 MISC 0 \"\t\xE2\x80\xA2 \t\"",
      "5 MISC 0 \"(Windows only) \"",
      "5 MISC 0 \"Misc\"",
      "5 MISC 0 \" (v25.2)\"",
      "8 MISC -1 \"\n--\n\"",
  };
  EXPECT_EQ(Describe(panel), expected);
}

TEST_F(PanelTest, NothingShown) {
  // Even without rows the panel has its heading, in part 0 as above, followed by the caught-up
  // text in a part of its own.
  Load(WhatsNewText({}, "24.0"));
  const Panel panel = zelmwhatsnew::DisplayPanel(*data, Flags(0), u"");
  EXPECT_EQ(Describe(panel), (std::vector<std::string>{
                                 "0  -1 \"\n\tChanges since v24.0\n\n\"",
                                 "1  -1 \"\tYou\xE2\x80\x99re all caught up.\n\n\"",
                             }));
  EXPECT_TRUE(panel.ratingItems.empty());
}

TEST_F(PanelTest, RatingPanelItemsWithTheirQuestions) {
  Register("betaA", "ZELM-1", u"Alpha", u"Alpha desc", 0, true);
  Register("betaB", "ZELM-2", u"Beta", u"Beta desc", 0, true);
  Register("betaC", "ZELM-3", u"Gamma", u"Gamma desc", 0, true);
  // Three kinds of request: a question of the row's own; RequestRating, which offers the item but
  // leaves its question empty; and a question on a row whose salience empties the description
  // while the name stays.
  Load(WhatsNewText(
      {{.version = "25.2", .grouping = "ZELM-1", .request = "How is Alpha?", .message = "A"},
       {.version = "25.2", .grouping = "ZELM-2", .request = "RequestRating", .message = "B"},
       {.version = "25.2",
        .grouping = "ZELM-3",
        .salience = "RatingHidesBetaFeatureDescription",
        .request = "And Gamma?",
        .message = "C"}},
      "24.0"));
  // Seen once, so that the rating panel offers them.
  Show(0);
  data->RefreshInternalSeenState();
  const Panel panel = zelmwhatsnew::DisplayPanel(*data, Flags(zelmwhatsnew::kFlagRatingMode), u"");
  struct Expect {
    std::string key, name, description, question;
  };
  std::vector<Expect> expected = {{"ZELM-1", "Alpha", "Alpha desc", "How is Alpha?"},
                                  {"ZELM-2", "Beta", "Beta desc", ""},
                                  {"ZELM-3", "Gamma", "", "And Gamma?"}};
  // An ASSERT, because the loop indexes ratingItems up to expected.size().
  ASSERT_EQ(panel.ratingItems.size(), expected.size());
  const std::string utf8 = ToStd(zelm::UTF16to8(panel.text));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& item = panel.ratingItems[i];
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(ToStd(item.key), expected[i].key);
    EXPECT_EQ(ToStd(item.name), expected[i].name);
    EXPECT_EQ(ToStd(item.description), expected[i].description);
    EXPECT_EQ(ToStd(item.question), expected[i].question);
    // rfind with position 0 tests for a prefix: the item's range, again in UTF-8 bytes, must begin
    // with its name.
    EXPECT_EQ(utf8.substr(item.start, item.length).rfind(expected[i].name, 0), 0u);
  }
}

}  // namespace
}  // namespace displaytest
