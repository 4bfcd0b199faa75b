// The runs of a display in each unit, on texts with characters of one to
// four UTF-8 bytes, outside the basic plane and combining ones among them:
// every run covers the same characters in every unit.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "CApiSupport.h"
#include "TestSupport.h"

namespace {

// The code points of a UTF-8 text.
std::u32string CodePoints(const std::string& text) {
  std::u32string points;
  // Advances by whole characters, not bytes. The text has to be well-formed UTF-8, because the
  // first byte of a character alone decides how many bytes are read.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t size = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the first byte: the shift gives the masks 0x1F, 0x0F and 0x07 for
    // two, three and four bytes. U+1F600 is F0 9F 98 80, so the first byte gives 0, and the next
    // three bring the value to 0x1F, 0x7D8 and 0x1F600.
    char32_t point = size == 1 ? byte : byte & (0xFF >> (size + 1));
    for (std::size_t k = 1; k < size; ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += size;
  }
  return points;
}

// The reverse of CodePoints. Slices taken in other units are turned back into UTF-8 with it, so
// that they can be compared byte for byte. U+00DC takes the two-byte branch: 0xDC >> 6 is 3,
// giving C3, and the low six bits 0x1C give 9C.
std::string Utf8(std::u32string_view points) {
  std::string text;
  for (const char32_t p : points) {
    if (p < 0x80) {
      text += static_cast<char>(p);
    } else if (p < 0x800) {
      text += static_cast<char>(0xC0 | (p >> 6));
      text += static_cast<char>(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
      // The three-byte form, for example U+2014: 2 from the top bits gives E2, the middle six bits
      // are 0 and give 80, and the low ones are 0x14 and give 94.
      text += static_cast<char>(0xE0 | (p >> 12));
      text += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (p & 0x3F));
    } else {
      // The four-byte form, for characters outside the basic plane. U+1F680 becomes F0 9F 9A 80.
      text += static_cast<char>(0xF0 | (p >> 18));
      text += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (p & 0x3F));
    }
  }
  return text;
}

// The same for UTF-16, through the library's own conversion. A slice that cut a surrogate pair in
// two would not give back the bytes of the whole character, so a wrong offset shows up in the
// comparison.
std::string Utf8(std::u16string_view units) {
  const zelm::UTF8String text = zelm::UTF16to8(units);
  return std::string(text.data(), text.size());
}

struct Case {
  const char* name;
  // Used as the registered name, inside the description and at the end of the second row's
  // message, so its characters appear in runs of several styles.
  std::string featureName;
  std::string message;
};

TEST(CApiUnits, EveryRunCoversTheSameCharactersInEveryUnit) {
  // The texts are chosen so that the units drift apart by different amounts. A two-byte letter is
  // one unit and one code point, while an emoji is four bytes, two units and one code point. A
  // combining accent counts as a code point of its own, so code points are not the letters a
  // reader sees.
  const Case cases[] = {
      {"ASCII only", "Tagging", "Faster tagging"},
      {"two-byte letters", "Überblick", "Schärfer und schöner"},
      {"three-byte characters", "\u6f22\u5b57 tags", "\u2014 new \u2022 bullet"},
      {"outside the basic plane", "\U0001F600 Smiles", "Emoji \U0001F680\U0001F30D everywhere"},
      {"combining marks", "Cafe\u0301 e\u0301dition", "Re\u0301sume\u0301 \U0001F1E9\U0001F1EA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The feature is registered again under the same key for each text, so each pass starts from a
    // fresh state.
    zelmtest::ResetStandIns();
    const std::string description = "About " + c.featureName;
    // Lengths are bytes of UTF-8, taken from size(), not counts of characters.
    ASSERT_EQ(zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, c.featureName.data(),
                                               c.featureName.size(), description.data(),
                                               description.size(), ZWN_VISIBILITY_DEFAULT,
                                               ZWN_STAGE_PUBLIC_BETA, 1, 1),
              ZWN_OK);
    // Brings the runs of the internal view into the comparison as well.
    ASSERT_EQ(zwn_config_set_internal_features_allowed(1), ZWN_OK);
    const std::string text =
        zelmtest::ToStd(zelmtest::WhatsNewText({{.version = "25.2.0.0",
                                                 .grouping = "ZELM-1",
                                                 .story = "ZELM-11",
                                                 .url = "https://example.com/\U0001F600",
                                                 .sha = "abcdef123456",
                                                 .message = c.message},
                                                {.version = "25.2.0.0",
                                                 .grouping = "MISC",
                                                 .story = "ZELM-12",
                                                 .platform = "Win",
                                                 .message = c.message + " " + c.featureName}},
                                               "25.1"));
    const capitest::List list = capitest::Load(text, nullptr);
    // The separator is itself a character outside the basic plane, so offsets after it differ
    // between units even in the ASCII case.
    const capitest::Display display = capitest::Show(list.get(), 0, "\U0001F4A0");
    const std::string text8 = capitest::TextOf(display.get());
    const std::u16string text16 = capitest::Text16Of(display.get());
    // Decoded by the helper above and not by the library, so the code point offsets are checked
    // against an independent count.
    const std::u32string text32 = CodePoints(text8);
    const auto bytes = capitest::RunsOf(display.get(), ZWN_UNIT_UTF8);
    const auto units = capitest::RunsOf(display.get(), ZWN_UNIT_UTF16);
    const auto points = capitest::RunsOf(display.get(), ZWN_UNIT_CODE_POINTS);
    // Fatal checks, since the loop uses one index for the three arrays.
    ASSERT_EQ(units.size(), bytes.size());
    ASSERT_EQ(points.size(), bytes.size());
    bool sawName = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      SCOPED_TRACE("run " + std::to_string(i));
      // The UTF-8 slice is the reference; the slices in the other two units must convert back to
      // these same bytes.
      const std::string covered = text8.substr(bytes[i].start, bytes[i].length);
      // Checked before slicing, because substr shortens a length that runs past the end without a
      // word, which would hide a run that is too long.
      ASSERT_LE(units[i].start + units[i].length, text16.size());
      ASSERT_LE(points[i].start + points[i].length, text32.size());
      EXPECT_EQ(Utf8(std::u16string_view(text16).substr(units[i].start, units[i].length)), covered);
      EXPECT_EQ(Utf8(std::u32string_view(text32).substr(points[i].start, points[i].length)),
                covered);
      // Style and target do not depend on the unit; one is compared through the UTF-16 runs and
      // the other through the code point runs.
      EXPECT_EQ(units[i].style, bytes[i].style);
      EXPECT_EQ(points[i].target, bytes[i].target);
      if (i > 0) {
        // Runs come in the order of their starts, and two may start at the same place.
        EXPECT_LE(bytes[i - 1].start, bytes[i].start);
      }
      // Without this flag the loop would also pass on a display that never shows the feature. The
      // name has to be covered by one run, not split over several.
      if (bytes[i].style == ZWN_STYLE_ITEM_NAME && covered == c.featureName) sawName = true;
    }
    EXPECT_TRUE(sawName);
    // The columns give the same runs, in the same order, in every unit.
    for (const zwn_unit unit : {ZWN_UNIT_UTF8, ZWN_UNIT_UTF16, ZWN_UNIT_CODE_POINTS}) {
      SCOPED_TRACE("columns in unit " + std::to_string(unit));
      const auto runs = capitest::RunsOf(display.get(), unit);
      const auto columns = capitest::ColumnsOf(display.get(), unit);
      ASSERT_EQ(columns.size(), runs.size());
      for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(columns[i].run, runs[i]) << "run " << i;
        // A negative index means that the run belongs to no item, and its key is then empty.
        // Otherwise the index must lead to the item with the key the run itself carries. The sign
        // is tested first because the cast to an unsigned index would turn -1 into a huge number.
        if (columns[i].item < 0) {
          EXPECT_EQ(runs[i].itemKey, "") << "run " << i;
        } else {
          EXPECT_EQ(capitest::ItemField(display.get(), static_cast<std::size_t>(columns[i].item),
                                        ZWN_ITEM_KEY),
                    runs[i].itemKey)
              << "run " << i;
        }
      }
    }
  }
}

// The layout c.h promises for bindings that read the array as bytes.
static_assert(offsetof(zwn_run, style) == 0 && sizeof(zwn_run::style) == 4);
// The style takes 4 bytes; where size_t has 8, padding fills the rest, so start lies at 8. With a
// 4-byte size_t there is no padding and start lies at 4.
static_assert(offsetof(zwn_run, start) == sizeof(std::size_t));
static_assert(offsetof(zwn_run, length) == 2 * sizeof(std::size_t));
static_assert(offsetof(zwn_run, target) == 3 * sizeof(std::size_t));
static_assert(offsetof(zwn_run, target_length) == 4 * sizeof(std::size_t));
static_assert(offsetof(zwn_run, item_key) == 5 * sizeof(std::size_t));
static_assert(offsetof(zwn_run, item_key_length) == 6 * sizeof(std::size_t));
// Seven slots of pointer size: 7 * 8 = 56 bytes, or 7 * 4 = 28. Adding or reordering a field
// breaks the bindings that read these offsets, and this stops the build first.
static_assert(sizeof(zwn_run) == (sizeof(void*) == 8 ? 56 : 28));

TEST(CApiUnits, AskingAgainForColumnsGivesTheSameArrays) {
  const capitest::List list = capitest::Load("", nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0);
  zwn_run_columns first{};
  zwn_run_columns second{};
  ASSERT_EQ(zwn_display_run_columns(display.get(), ZWN_UNIT_UTF16, &first), ZWN_OK);
  // Asks in another unit in between, so that the UTF-16 arrays have to be kept and not overwritten
  // or built anew.
  ASSERT_EQ(zwn_display_run_columns(display.get(), ZWN_UNIT_UTF8, &second), ZWN_OK);
  EXPECT_EQ(first.style, second.style) << "the columns of every unit share what they can";
  // Reuses second for UTF-16, so the pointers below compare two answers for the same unit.
  ASSERT_EQ(zwn_display_run_columns(display.get(), ZWN_UNIT_UTF16, &second), ZWN_OK);
  EXPECT_EQ(first.start, second.start);
  EXPECT_EQ(first.length, second.length);
  EXPECT_GT(first.count, 0u) << "the message when nothing is new";
}

TEST(CApiUnits, AnEmojiCountsFourBytesTwoUnitsAndOneCodePoint) {
  ASSERT_EQ(zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, "\U0001F600", 4, "D", 1,
                                             ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 1, 1),
            ZWN_OK);
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2.0.0", .grouping = "ZELM-1", .story = "ZELM-11", .message = "M"}}, "25.1"));
  const capitest::List list = capitest::Load(text, nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0);
  const std::string text8 = capitest::TextOf(display.get());
  // Returns the first run of a style. When there is none it records a failure and returns an empty
  // run, because a fatal ASSERT cannot leave a lambda that returns a value.
  const auto find = [&](zwn_unit unit, int style) {
    for (const capitest::Run& run : capitest::RunsOf(display.get(), unit)) {
      if (run.style == style) return run;
    }
    ADD_FAILURE() << "no run of style " << style;
    return capitest::Run{};
  };
  const std::size_t nameAt = text8.find("\U0001F600");
  ASSERT_NE(nameAt, std::string::npos);
  // The start expected in code points, counted from the text before the name and not taken from
  // another run.
  const std::size_t pointsBefore = CodePoints(text8.substr(0, nameAt)).size();
  EXPECT_EQ(find(ZWN_UNIT_UTF8, ZWN_STYLE_ITEM_NAME).start, nameAt);
  EXPECT_EQ(find(ZWN_UNIT_UTF8, ZWN_STYLE_ITEM_NAME).length, 4u);
  // Two units, because UTF-16 writes a character outside the basic plane as a surrogate pair.
  EXPECT_EQ(find(ZWN_UNIT_UTF16, ZWN_STYLE_ITEM_NAME).length, 2u);
  EXPECT_EQ(find(ZWN_UNIT_CODE_POINTS, ZWN_STYLE_ITEM_NAME).length, 1u);
  EXPECT_EQ(find(ZWN_UNIT_CODE_POINTS, ZWN_STYLE_ITEM_NAME).start, pointsBefore);
  // The description line opens with two U+FEFF: 6 bytes, 2 units, 2 code
  // points after the line's start, before its tab.
  const std::size_t description8 = find(ZWN_UNIT_UTF8, ZWN_STYLE_ITEM_DESCRIPTION).start;
  const std::size_t description32 = find(ZWN_UNIT_CODE_POINTS, ZWN_STYLE_ITEM_DESCRIPTION).start;
  // The run itself starts after the tab, so the 7 bytes before it are 3 + 3 for the two marks and
  // 1 for the tab. In code points the same stretch is just 3.
  EXPECT_EQ(text8.substr(description8 - 7, 7), "\uFEFF\uFEFF\t");
  EXPECT_EQ(CodePoints(text8.substr(0, description8)).size(), description32);
}

TEST(CApiUnits, AskingAgainGivesTheSameArray) {
  const capitest::List list = capitest::Load("", nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0);
  const zwn_run* first = nullptr;
  const zwn_run* second = nullptr;
  std::size_t count = 0;
  ASSERT_EQ(zwn_display_runs(display.get(), ZWN_UNIT_UTF16, &first, &count), ZWN_OK);
  // Puts a request for another unit between the two for UTF-16. The equal pointers below then show
  // that the first array is kept, so a pointer a host already holds stays good while the display
  // lives.
  ASSERT_EQ(zwn_display_runs(display.get(), ZWN_UNIT_UTF8, &second, &count), ZWN_OK);
  ASSERT_EQ(zwn_display_runs(display.get(), ZWN_UNIT_UTF16, &second, &count), ZWN_OK);
  EXPECT_EQ(first, second);
  EXPECT_GT(count, 0u);
}

TEST(CApiUnits, TheStringsOfTheRunsLieInOneBlock) {
  ASSERT_EQ(zwn_config_set_internal_features_allowed(1), ZWN_OK);
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2.0.0",
        .grouping = "MISC",
        .story = "ZELM-11",
        .sha = "abcdef123456",
        .message = "M"},
       {.version = "25.2.0.0", .grouping = "MISC", .story = "ZELM-12", .message = "N"}},
      "25.1"));
  const capitest::List list = capitest::Load(text, nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0);
  const char* block = nullptr;
  std::size_t size = 0;
  // The block is fetched once, and the runs of the three units are then checked against it: their
  // targets point into the same bytes whichever unit is asked for.
  ASSERT_EQ(zwn_display_strings(display.get(), &block, &size), ZWN_OK);
  for (const zwn_unit unit : {ZWN_UNIT_UTF8, ZWN_UNIT_UTF16, ZWN_UNIT_CODE_POINTS}) {
    const zwn_run* runs = nullptr;
    std::size_t count = 0;
    ASSERT_EQ(zwn_display_runs(display.get(), unit, &runs, &count), ZWN_OK);
    std::size_t withTargets = 0;
    for (std::size_t i = 0; i < count; ++i) {
      // Runs that link nowhere have an empty target and are not checked against the block.
      if (runs[i].target_length == 0) continue;
      ++withTargets;
      EXPECT_GE(runs[i].target, block);
      EXPECT_LE(runs[i].target + runs[i].target_length, block + size);
      // The byte after the target is a NUL that the length does not count, so a host can use the
      // target as a C string.
      EXPECT_EQ(runs[i].target[runs[i].target_length], '\0');
    }
    // Both rows have a story, which gives the two issue links, and only the first has a sha.
    // Neither row has a URL, so no other link is counted.
    EXPECT_EQ(withTargets, 3u) << "two issue links and a commit link";
  }
}

TEST(CApiUnits, RunsBelongToTheItemWhoseSpanHoldsThem) {
  // The name is 11 bytes long: 4 for the emoji, 1 for the space and 6 for the word. With the
  // two-byte letter in the first message, the spans of the second item start at different numbers
  // in each unit.
  ASSERT_EQ(
      zwn_config_register_beta_feature("Smiles", 6, "ZELM-1", 6, "\U0001F600 Smiles", 11, "About",
                                       5, ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 1, 1),
      ZWN_OK);
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2.0.0", .grouping = "ZELM-1", .story = "ZELM-11", .message = "M\u00e9"},
       {.version = "25.2.0.0", .grouping = "MISC", .story = "ZELM-12", .message = "N"}},
      "25.1"));
  const capitest::List list = capitest::Load(text, nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0, "--");
  ASSERT_EQ(zwn_display_item_count(display.get()), 2u);
  const std::string text8 = capitest::TextOf(display.get());
  const std::u16string text16 = capitest::Text16Of(display.get());
  const std::u32string text32 = CodePoints(text8);
  // In the order the display lists the items: the feature first, then the section.
  const std::string names[] = {"\U0001F600 Smiles", "Miscellaneous"};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto [start8, length8] = capitest::ItemSpan(display.get(), i, ZWN_UNIT_UTF8);
    const auto [start16, length16] = capitest::ItemSpan(display.get(), i, ZWN_UNIT_UTF16);
    const auto [start32, length32] = capitest::ItemSpan(display.get(), i, ZWN_UNIT_CODE_POINTS);
    const std::string block = text8.substr(start8, length8);
    // A span starts at the item's name, so the heading and the separators lie outside it.
    EXPECT_TRUE(block.starts_with(names[i])) << block;
    EXPECT_EQ(Utf8(std::u16string_view(text16).substr(start16, length16)), block);
    EXPECT_EQ(Utf8(std::u32string_view(text32).substr(start32, length32)), block);
  }
  for (const capitest::Run& run : capitest::RunsOf(display.get(), ZWN_UNIT_UTF8)) {
    SCOPED_TRACE("style " + std::to_string(run.style) + " at " + std::to_string(run.start));
    // The heading and separators belong to no item, and a run of a style not listed here must
    // belong to one. Names are checked for the exact key: a run that covers the first name must
    // carry ZELM-1, any other name MISC.
    switch (run.style) {
      case ZWN_STYLE_MESSAGE:
      case ZWN_STYLE_SEPARATOR:
        EXPECT_EQ(run.itemKey, "");
        break;
      case ZWN_STYLE_ITEM_NAME:
        EXPECT_EQ(run.itemKey, text8.substr(run.start, run.length) == names[0] ? "ZELM-1" : "MISC");
        break;
      default:
        EXPECT_NE(run.itemKey, "");
    }
  }
  // A run outside every item has the empty C string as its key, in every
  // unit, as a host that reads item_key alone sees it.
  for (const zwn_unit unit : {ZWN_UNIT_UTF8, ZWN_UNIT_UTF16, ZWN_UNIT_CODE_POINTS}) {
    // Read from the C struct and not through the helper, so that the pointers themselves are
    // tested and an empty string is told apart from NULL.
    const zwn_run* runs = nullptr;
    std::size_t count = 0;
    ASSERT_EQ(zwn_display_runs(display.get(), unit, &runs, &count), ZWN_OK);
    std::size_t outside = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (runs[i].style != ZWN_STYLE_MESSAGE && runs[i].style != ZWN_STYLE_SEPARATOR) continue;
      SCOPED_TRACE("unit " + std::to_string(unit) + ", run " + std::to_string(i));
      ++outside;
      // Fatal, because the next line reads through the pointer.
      ASSERT_NE(runs[i].item_key, nullptr);
      EXPECT_EQ(runs[i].item_key[0], '\0');
      EXPECT_EQ(runs[i].item_key_length, 0u);
      EXPECT_EQ(runs[i].target[0], '\0');
    }
    // Makes sure that the loop found runs to check; with none outside an item, it would pass
    // without testing anything.
    EXPECT_GE(outside, 3u) << "the heading and two separators";
  }
}

}  // namespace

namespace {

// Each run's role: the part of the panel it belongs to, whatever its style.
TEST(CApiUnits, EachRunHasThePartOfThePanelItBelongsTo) {
  ASSERT_EQ(zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, "Tagging", 7, "Tags.", 5,
                                             ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 1, 1),
            ZWN_OK);
  ASSERT_EQ(zwn_config_set_internal_features_allowed(1), ZWN_OK);
  // Two rows picked so that the styles listed below all occur: the first brings the three kinds of
  // link, and the second has a salience that is not recognised, which yields the review note.
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2.0.0",
        .grouping = "ZELM-1",
        .story = "ZELM-11",
        .url = "https://example.com/tags",
        .sha = "abcdef123456",
        .message = "Tags as you import"},
       {.version = "25.2.0.0",
        .grouping = "MISC",
        .story = "ZELM-12",
        .salience = "Loudly",
        .message = "A salience of no name, a review note of the internal view"}},
      "25.1"));
  const capitest::List list = capitest::Load(text, nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0, "--");
  const auto runs = capitest::ColumnsOf(display.get(), ZWN_UNIT_UTF8);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().role, ZWN_ROLE_HEADING);
  EXPECT_EQ(runs.front().run.style, ZWN_STYLE_MESSAGE);
  // Several styles can share a role: both status labels have one, and the three link styles have
  // one. A host can thus lay out the panel by role without knowing the styles.
  struct StyleRole {
    int style;
    int role;
  } cases[] = {
      {ZWN_STYLE_ITEM_NAME, ZWN_ROLE_ITEM_NAME},
      {ZWN_STYLE_STATUS_LABEL, ZWN_ROLE_STATUS_LABEL},
      {ZWN_STYLE_STATUS_LABEL_SECONDARY, ZWN_ROLE_STATUS_LABEL},
      {ZWN_STYLE_ITEM_DESCRIPTION, ZWN_ROLE_DESCRIPTION},
      {ZWN_STYLE_CHANGE_TEXT, ZWN_ROLE_CHANGE_LINE},
      {ZWN_STYLE_LINK, ZWN_ROLE_LINK},
      {ZWN_STYLE_ISSUE_LINK, ZWN_ROLE_LINK},
      {ZWN_STYLE_COMMIT_LINK, ZWN_ROLE_LINK},
      {ZWN_STYLE_REVIEW_NOTE, ZWN_ROLE_ANNOTATION},
      {ZWN_STYLE_SEPARATOR, ZWN_ROLE_SEPARATOR},
  };
  for (const StyleRole& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style));
    // Counts the runs of the style, so that a style missing from the fixture fails the test
    // instead of passing unseen.
    int seen = 0;
    for (const capitest::ColumnRun& run : runs) {
      if (run.run.style != c.style) continue;
      ++seen;
      EXPECT_EQ(run.role, c.role) << "at " << run.run.start;
    }
    EXPECT_GT(seen, 0) << "the fixture shows the style";
  }
  // The version after a change line is of the line; no run is of no part.
  for (const capitest::ColumnRun& run : runs) {
    EXPECT_NE(run.role, ZWN_ROLE_UNKNOWN) << "style " << run.run.style << " at " << run.run.start;
    if (run.run.style == ZWN_STYLE_ASIDE) {
      EXPECT_EQ(run.role, ZWN_ROLE_CHANGE_LINE);
    }
  }

  // Nothing to show: the heading, then the message.
  ASSERT_EQ(zwn_config_clear_beta_features(), ZWN_OK);
  const capitest::List empty = capitest::Load("", nullptr);
  const capitest::Display nothing = capitest::Show(empty.get(), 0);
  const auto message = capitest::ColumnsOf(nothing.get(), ZWN_UNIT_UTF16);
  // Needs the heading and at least one run after it, or the loop below would check nothing.
  ASSERT_GE(message.size(), 2u);
  EXPECT_EQ(message[0].role, ZWN_ROLE_HEADING);
  for (std::size_t i = 1; i < message.size(); ++i) {
    EXPECT_EQ(message[i].role, ZWN_ROLE_NOTHING_NEW) << "run " << i;
  }
}

}  // namespace

namespace {

TEST(CApiUnits, ARunSaysWhetherItsTargetParsesAsAUrl) {
  // One address that parses and three that do not: a space in the host, a bracket that is never
  // closed, and a percent sign without two hex digits. The bad ones are still expected as targets,
  // only without the flag.
  struct Link {
    const char* key;
    const char* url;
    unsigned flags;
  } links[] = {{"ZELM-1", "https://example.com/tags", ZWN_RUN_TARGET_IS_URL},
               {"ZELM-2", "https://exa mple.com/tags", 0},
               {"ZELM-3", "https://[::1/tags", 0},
               {"ZELM-4", "https://example.com/%zz", 0}};
  for (const Link& link : links) {
    const std::string name = std::string("Feature ") + link.key;
    ASSERT_EQ(zwn_config_register_beta_feature(link.key, 6, link.key, 6, name.data(), name.size(),
                                               "About", 5, ZWN_VISIBILITY_DEFAULT,
                                               ZWN_STAGE_PUBLIC_BETA, 1, 1),
              ZWN_OK);
  }
  // Builds the row for one link, with the key as its grouping and a story made by adding a digit,
  // so ZELM-1 gets ZELM-11.
  const auto row = [](const Link& link) {
    return zelmtest::Row{.version = "25.2.0.0",
                         .grouping = link.key,
                         .story = std::string(link.key) + "1",
                         .url = link.url,
                         .message = "M"};
  };
  const std::string text = zelmtest::ToStd(
      zelmtest::WhatsNewText({row(links[0]), row(links[1]), row(links[2]), row(links[3])}, "25.1"));
  const capitest::List list = capitest::Load(text, nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0);
  std::size_t checked = 0;
  for (const capitest::ColumnRun& run : capitest::ColumnsOf(display.get(), ZWN_UNIT_UTF8)) {
    // A run without a target must not have the flag either.
    if (run.run.target.empty()) {
      EXPECT_EQ(run.flags, 0u);
      continue;
    }
    for (const Link& link : links) {
      // Matched by the text of the address, so targets that are not in the table, such as issue
      // links, are passed over here.
      if (run.run.target != link.url) continue;
      EXPECT_EQ(run.flags, link.flags) << link.url;
      ++checked;
    }
  }
  // One match for each of the four rows. An address that was dropped or altered because it does
  // not parse would lower the count.
  EXPECT_EQ(checked, 4u) << "a view-more link of each item";
}

}  // namespace
