// Store values that the library never wrote: elements that are no
// identities, tabs and line breaks inside elements, markup and placeholders
// in a version, NUL bytes, and store functions that throw.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "ReliabilitySupport.h"

namespace {

using namespace reliabilitytest;
using zelmtest::ToStd;
using zelmtest::U8;

using zelmtest::kAllVersionsKey;
using zelmtest::kLastVersionKey;
using zelmtest::kSeenItemsKey;

const std::string kNil = "00000000-0000-0000-0000-000000000000";
const std::string kA = "01234567-89ab-cdef-0123-456789abcdef";
const std::string kB = "fedcba98-7654-3210-fedc-ba9876543210";

const std::string kList = kHeader + "\n25.2,MISC,,,,,,,,A fix\n";

zelmtest::RecordingStore StoreWith(const std::string& key, const std::string& value) {
  zelmtest::RecordingStore store;
  store.values[U8(key)] = U8(value);
  return store;
}

// The elements between single blanks, as the library writes its lists.
std::vector<std::string> SplitAtBlanks(const std::string& list) {
  std::vector<std::string> elements;
  if (list.empty()) return elements;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = list.find(' ', start);
    elements.push_back(list.substr(start, blank - start));
    if (blank == std::string::npos) return elements;
    start = blank + 1;
  }
}

std::set<std::string> GuidTexts(const zelmwhatsnew::GuidSet& guids) {
  std::set<std::string> texts;
  for (const auto& guid : guids) texts.insert(ToStd(guid.AsUTF8String()));
  return texts;
}

// Any element that is not an identity's text reads as the nil identity, and
// is written back as the nil identity's text.
TEST(HostileStoreTest, SeenListElementsThatAreNoIdentitiesReadAsNil) {
  struct Case {
    const char* name;
    std::string value;
    std::set<std::string> seen;
  } cases[] = {
      {"words", "not an identity", {kNil}},
      {"tab between two identities", kA + "\t" + kB, {kNil}},
      {"line break after an identity", kA + "\n", {kNil}},
      {"identity in capitals", "01234567-89AB-CDEF-0123-456789ABCDEF", {kA}},
      {"identity without hyphens", "0123456789abcdef0123456789abcdef", {kNil}},
      {"NUL after an identity", kA + std::string(1, '\0'), {kNil}},
      {"leading blank", " " + kA, {kNil, kA}},
      {"runs of blanks and a trailing one", kA + "   " + kB + " ", {kA, kB}},
      {"only blanks", std::string(100'000, ' '), {kNil}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedList list(kList, StoreWith(kSeenItemsKey, c.value));
    EXPECT_EQ(GuidTexts(list.data->GetSeenGuids()), c.seen);

    Render(*list.data, 0);
    std::set<std::string> written;
    for (const auto& element : SplitAtBlanks(list.Stored(kSeenItemsKey))) {
      EXPECT_EQ(element.size(), 36u) << element;
      written.insert(element);
    }
    for (const auto& text : c.seen) EXPECT_EQ(written.count(text), 1u) << text;
  }
}

// Only the blank separates versions: tabs, line breaks and NUL bytes stay
// inside a version, and the version list is written back as read.
TEST(HostileStoreTest, VersionListElementsKeepTabsAndLineBreaks) {
  struct Case {
    const char* name;
    std::string value;
    std::set<std::string> versions;  // besides the current version
  } cases[] = {
      {"tab", "25.1\t25.2", {"25.1\t25.2"}},
      {"line break", "25.1\n25.2 24.0", {"25.1\n25.2", "24.0"}},
      {"CR LF", "25.1\r\n", {"25.1\r\n"}},
      {"NUL", std::string("25\0.1", 5), {std::string("25\0.1", 5)}},
      {"leading blank", " 25.1", {"", "25.1"}},
      {"repeated version", "25.1 25.1  25.1", {"25.1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedList list(kList, StoreWith(kAllVersionsKey, c.value));
    std::set<std::string> expected = c.versions;
    expected.insert(ToStd(list.data->GetCurrentAppVersion()));
    std::set<std::string> loaded;
    for (const auto& version : list.data->GetSeenAppVersions()) loaded.insert(ToStd(version));
    EXPECT_EQ(loaded, expected);

    Render(*list.data, 0);
    const auto written = SplitAtBlanks(list.Stored(kAllVersionsKey));
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expected);
    EXPECT_EQ(written.size(), expected.size());
  }
}

// The stored last version is data: its markup and placeholders are shown
// as they stand, and the display then stores the current version.
TEST(HostileStoreTest, LastVersionWithMarkupIsShownVerbatim) {
  LoadedList list(kList, StoreWith(kLastVersionKey, "25.1\n#{endl}@0^B"));
  const Rendered rendered = Render(*list.data, zelmwhatsnew::kFlagNewChangesOnly);
  EXPECT_NE(rendered.text.find(u"v25.1\n#{endl}@0^B"), UTF16String::npos);
  EXPECT_EQ(list.Stored(kLastVersionKey), ToStd(list.data->GetCurrentAppVersion()));
}

TEST(HostileStoreTest, ExceptionsOfTheStoreFunctionsReachTheCaller) {
  auto throwingGet = [](const UTF8String&) -> UTF8String { throw std::runtime_error("get"); };
  auto throwingSet = [](const UTF8String&, const UTF8String&) { throw std::runtime_error("set"); };
  auto emptyGet = [](const UTF8String&) { return UTF8String(); };

  EXPECT_THROW(FeatureListData(U8(kList), throwingGet, throwingSet), std::runtime_error);

  FeatureListData data(U8(kList), emptyGet, throwingSet);
  zelmwhatsnew::StyleMap styles;
  EXPECT_THROW(data.GetFormattedTextForDisplay(0, UTF16String(), styles, nullptr),
               std::runtime_error);
  // Section keys and unknown keys write nothing, so nothing throws.
  EXPECT_NO_THROW(data.MarkItemHasBeenRated(U8("MISC")));
  EXPECT_NO_THROW(data.MarkItemHasBeenRated(U8("no such item")));
}

}  // namespace
