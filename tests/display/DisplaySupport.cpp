/*
 * Turns display output into comparable text and builds the output a test expects. A test registers
 * features, then calls Load, which ties a list to the fixture's store, and then Show, which fills
 * the fixture's style map and item map. Expected grows beside it from hand-written pieces and
 * keeps a running UTF-8 byte count, from which its run positions come. ExpectDisplay finally
 * compares both sides, with the style maps passed through DescribeStyles.
 */
#include "DisplaySupport.h"

#include <map>
#include <sstream>
#include <utility>

#include "zelmappsupport/HostConfig.h"
#include "zelmcore/DebugDatabase.h"

namespace displaytest {

using zelmtest::ToStd;
using zelmtest::U8;

namespace {

// A style missing from this list still prints its runs, under "unknown style", so it makes a
// comparison fail instead of vanishing.
const char* StyleName(int style) {
  switch (style) {
    case zelmwhatsnew::kStyleItemName:
      return "kStyleItemName";
    case zelmwhatsnew::kStyleItemDescription:
      return "kStyleItemDescription";
    case zelmwhatsnew::kStyleChangeText:
      return "kStyleChangeText";
    case zelmwhatsnew::kStyleMessage:
      return "kStyleMessage";
    case zelmwhatsnew::kStyleAside:
      return "kStyleAside";
    case zelmwhatsnew::kStyleCommitLink:
      return "kStyleCommitLink";
    case zelmwhatsnew::kStyleLink:
      return "kStyleLink";
    case zelmwhatsnew::kStyleIssueLink:
      return "kStyleIssueLink";
    case zelmwhatsnew::kStyleStatusLabel:
      return "kStyleStatusLabel";
    case zelmwhatsnew::kStyleReviewNote:
      return "kStyleReviewNote";
    case zelmwhatsnew::kStyleStatusLabelSecondary:
      return "kStyleStatusLabelSecondary";
    case zelmwhatsnew::kStyleSeparator:
      return "kStyleSeparator";
    default:
      return "unknown style";
  }
}

}  // namespace

// The BetaFeature constructor takes visibility before stage, the reverse of the order here. Both
// numbers are cast without a range check.
void Register(const std::string& betaKey, const std::string& jiraID, std::u16string_view name,
              std::u16string_view description, std::int32_t stage, bool enabled, bool available,
              std::int32_t visibility) {
  zelm::feature::BetaFeature feature(
      jiraID, UTF16String(name.begin(), name.end()),
      UTF16String(description.begin(), description.end()),
      static_cast<zelm::feature::VisibilityInAllClientApps>(visibility),
      static_cast<zelm::feature::FeatureStage>(stage));
  zelm::config::RegisterBetaFeature(betaKey, feature, enabled, available);
}

void SetDebugEntry(const std::string& key, const std::string& value) {
  zelm::DebugDatabase::Instance().SetEntry(U8(key), U8(value));
}

// Counted by hand so that expected positions do not depend on the conversion under test. For
// example "a", an e with acute accent and an em dash give 1 + 2 + 3 = 6. The count holds for text
// whose surrogates come in pairs.
std::size_t Utf8Bytes(std::u16string_view text) {
  std::size_t bytes = 0;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF)) {
      bytes += 2;  // a surrogate pair makes 4 together
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

std::u16string ToU16(const UTF16String& text) { return std::u16string(text.begin(), text.end()); }

std::string Utf8Of(std::u16string_view text) {
  return ToStd(UTF16String(text.begin(), text.end()));
}

std::string DescribeStyles(const StyleMap& styles) {
  // Ordering by style number makes equal maps give equal text whatever their own iteration order.
  // The pointers refer into the argument, so nothing is copied.
  std::map<int, const std::vector<zelmwhatsnew::StyleRun>*> sorted;
  for (const auto& [style, runs] : styles) sorted[style] = &runs;
  std::ostringstream out;
  for (const auto& [style, runs] : sorted) {
    out << StyleName(style) << ":";
    for (const auto& run : *runs) {
      out << " (" << run.first.first << "," << run.first.second << ",\"" << ToStd(run.second)
          << "\")";
    }
    out << "\n";
  }
  return out.str();
}

Expected& Expected::Add(std::u16string_view piece) {
  text_ += piece;
  // Must grow with every piece added, since the next run starts at this count.
  bytes_ += Utf8Bytes(piece);
  return *this;
}

Expected& Expected::Styled(StyleID style, std::u16string_view piece, std::u16string_view target,
                           int startOffset, int lengthOffset) {
  // The run is recorded before the piece is added, so bytes_ is still the piece's start. With 3
  // bytes so far, " ZELM-1" with offsets 1 and -1 gives start 4 and length 6.
  styles_[style].push_back({{static_cast<std::int32_t>(bytes_) + startOffset,
                             static_cast<std::int32_t>(Utf8Bytes(piece)) + lengthOffset},
                            UTF16String(target.begin(), target.end())});
  return Add(piece);
}

Expected& Expected::Label(std::u16string_view label) {
  const zelmwhatsnew::StyleRun run{
      {static_cast<std::int32_t>(bytes_), static_cast<std::int32_t>(Utf8Bytes(label))}, {}};
  styles_[zelmwhatsnew::kStyleStatusLabel].push_back(run);
  styles_[zelmwhatsnew::kStyleStatusLabelSecondary].push_back(run);
  return Add(label);
}

// The run covers the line breaks too: an empty changesSince at the start of the text gives (0,19).
void Heading(Expected& e, std::u16string_view changesSince) {
  std::u16string heading = u"\n\tChanges since v";
  heading += changesSince;
  heading += u"\n\n";
  e.Styled(zelmwhatsnew::kStyleMessage, heading);
}

// Only the name and the label are styled; the tab and the line break lie outside the runs.
void Headline(Expected& e, std::u16string_view name, std::u16string_view label) {
  e.Styled(zelmwhatsnew::kStyleItemName, name);
  if (!label.empty()) e.Add(u"\t").Label(label);
  e.Add(u"\n");
}

void ChangeOpening(Expected& e) { e.Styled(zelmwhatsnew::kStyleChangeText, u"\t\u2022 \t"); }

// The UTF-8 comparison gives a readable failure; the unit comparison also catches differences that
// the conversion could hide.
void ExpectDisplay(const UTF16String& text, const StyleMap& styles, const Expected& expected) {
  EXPECT_EQ(ToStd(text), Utf8Of(expected.Text()));
  EXPECT_TRUE(ToU16(text) == expected.Text()) << "the UTF-16 units differ";
  EXPECT_EQ(DescribeStyles(styles), DescribeStyles(expected.Styles()));
}

std::multiset<std::string> ListElements(const std::string& value) {
  std::multiset<std::string> elements;
  // An empty value has no elements; without this the loop would insert one empty string.
  if (value.empty()) return elements;
  std::size_t start = 0;
  while (true) {
    std::size_t blank = value.find(' ', start);
    // At the last element blank is npos, and substr cuts the huge count down to the rest of the
    // string. A doubled or trailing blank yields an empty element, so it shows up in comparisons.
    elements.insert(value.substr(start, blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return elements;
}

std::multiset<std::string> GuidTexts(const zelmwhatsnew::GuidSet& guids) {
  std::multiset<std::string> texts;
  for (const auto& guid : guids) texts.insert(ToStd(guid.AsUTF8String()));
  return texts;
}

void DisplayTest::Load(const UTF8String& text) {
  // The callbacks reach the store through the fixture, so assigning a new store later keeps them
  // valid. The store is declared before data and therefore outlives the list.
  data = std::make_unique<FeatureListData>(
      text, [this](const UTF8String& key) { return store.Get(key); },
      [this](const UTF8String& key, const UTF8String& value) { store.Set(key, value); });
  store.calls.clear();
}

// Only the item map is fresh; styles keeps its earlier content, so clearing it is left to the
// display.
UTF16String DisplayTest::Show(unsigned char flags, std::u16string_view separator) {
  shown = std::make_shared<ItemMap>();
  return data->GetFormattedTextForDisplay(
      Flags(flags), UTF16String(separator.begin(), separator.end()), styles, shown);
}

std::vector<std::string> DisplayTest::Calls() const { return store.calls; }

std::string DisplayTest::SetValue(std::size_t index) const {
  const std::string& call = store.calls.at(index);
  // Cuts at the first '=', so a value that itself contains '=' stays whole.
  return call.substr(call.find('=') + 1);
}

}  // namespace displaytest
