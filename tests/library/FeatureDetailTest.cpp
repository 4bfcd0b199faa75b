// Change lines: how they join their item, the salience and malformation
// tests, and versions as numbers.
#include <gtest/gtest.h>

#include <cstdint>

#include "LibraryTestSupport.h"

namespace libtest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;

// The grouping stays "zelm-1" even where a test attaches the change to a MISC item. What those
// tests find therefore depends on the key of the item and not on that of the change.
std::shared_ptr<FeatureListDetail> Change(const std::string& url, const std::string& salience = "",
                                          const std::string& platform = "") {
  return std::make_shared<FeatureListDetail>(U8("message"), U8("25.2"), U8("zelm-1"), U8(""),
                                             U8(salience), U8(""), U8(platform), U8(""), U8(url),
                                             U8(""));
}

// Section items such as MISC get the beta key as well, so in these tests they differ from feature
// items by their own key alone.
ItemProbe Item(const std::string& key) {
  return ItemProbe(U8(key), key.empty() ? "" : "beta", U8("Name"), U8(""),
                   zelm::feature::kVisibilityDefault);
}

// Each case attaches changes with these addresses in turn to a fresh item.
TEST(AddFeatureDetailTest, FirstUsableAddressWinsAndLaterOnesAreDuplicates) {
  struct Case {
    const char* name;
    std::string key;
    std::vector<std::string> urls;
    std::string itemURL;
    std::vector<bool> duplicate;
  } cases[] = {
      {"two usable addresses", "ZELM-1", {"https://a", "https://b"}, "https://a", {false, true}},
      {"plain http first, then https",
       "ZELM-1",
       {"http://a", "https://b"},
       "https://b",
       {false, false}},
      {"scheme in capitals is not used", "ZELM-1", {"HTTPS://a"}, "", {false}},
      {"scheme alone is usable", "ZELM-1", {"https://"}, "https://", {false}},
      {"too short to be usable", "ZELM-1", {"https:/"}, "", {false}},
      {"no address is no duplicate", "ZELM-1", {"https://a", ""}, "https://a", {false, false}},
      {"malformed address after a usable one is a duplicate",
       "ZELM-1",
       {"https://a", "ftp://b"},
       "https://a",
       {false, true}},
      {"equal addresses", "ZELM-1", {"https://a", "https://a"}, "https://a", {false, true}},
      {"malformed addresses before the first usable one",
       "ZELM-1",
       {"www.a", "http://b", "https://c", "https://d"},
       "https://c",
       {false, false, false, true}},
      {"section items take an address too",
       "MISC",
       {"https://a", "https://b"},
       "https://a",
       {false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemProbe item = Item(c.key);
    std::vector<std::shared_ptr<FeatureListDetail>> changes;
    for (const auto& url : c.urls) {
      // The test keeps its own pointers to the changes, because the duplicate mark is set on the
      // change object itself while it is being attached.
      changes.push_back(Change(url));
      item.AddFeatureDetail(changes.back());
    }
    EXPECT_EQ(ToStd(item.GetFeatureViewMoreURL()), c.itemURL);
    // This stops the case before the loop could index past the end of a shorter list.
    ASSERT_EQ(item.GetAllChanges().size(), changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(item.GetAllChanges()[i], changes[i]);
      EXPECT_EQ(changes[i]->HasDuplicateViewMoreURL(), c.duplicate[i]);
      // A change keeps its own address even if the item did not use it.
      EXPECT_EQ(ToStd(changes[i]->GetViewMoreURL()), c.urls[i]);
    }
  }
}

TEST(AddFeatureDetailTest, HideFromExternalSetsTheOverrideOfFeatureItemsOnly) {
  // Once set, the override stays set whatever follows. Section keys are compared as a whole and
  // without regard to case, so "misc" is a section while "MISC-1" counts as a feature.
  struct Case {
    const char* name;
    std::string key;
    std::vector<std::string> saliences;
    bool internalOverride;
  } cases[] = {
      {"feature item", "ZELM-1", {"hidebetafeaturefromexternal"}, true},
      {"keyword in mixed case", "ZELM-1", {"HideBetaFeatureFromExternal"}, true},
      {"never reset by later changes",
       "ZELM-1",
       {"hidebetafeaturefromexternal", "", "detail"},
       true},
      {"set by a later change", "ZELM-1", {"headline", "hidebetafeaturefromexternal"}, true},
      {"other hiding keyword", "ZELM-1", {"hidebetafeature"}, false},
      {"keyword with a blank", "ZELM-1", {"hidebetafeaturefromexternal "}, false},
      {"section MISC", "MISC", {"hidebetafeaturefromexternal"}, false},
      {"section key in lower case", "misc", {"hidebetafeaturefromexternal"}, false},
      {"section Bugfix", "Bugfix", {"hidebetafeaturefromexternal"}, false},
      {"section internal", "internal", {"hidebetafeaturefromexternal"}, false},
      {"section UNREVIEWED", "UNREVIEWED", {"hidebetafeaturefromexternal"}, false},
      {"key that only starts like a section", "MISC-1", {"hidebetafeaturefromexternal"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ItemProbe item = Item(c.key);
    for (const auto& salience : c.saliences) item.AddFeatureDetail(Change("", salience));
    EXPECT_EQ(item.IsItemInternalOverride(), c.internalOverride);
    // The number of changes shows that each one is attached, whether or not its salience had an
    // effect.
    EXPECT_EQ(item.GetAllChanges().size(), c.saliences.size());
  }
}

TEST(ChangeTestsTest, SalienceKeywords) {
  // A keyword must match as a whole, in any case of letters. "hidebetafeaturefromexternal" begins
  // with "hidebetafeature" but must not count as it, and "hide" or "headline " with its blank
  // match nothing and are malformed. An empty salience is well formed, and
  // "ratinghidesbetafeaturedescription" is known although it answers none of the four questions.
  struct Case {
    const char* salience;
    bool hide, hideFromExternal, unhide, unreviewed, malformed;
  } cases[] = {
      {"", false, false, false, false, false},
      {"headline", false, false, false, false, false},
      {"HEADLINE", false, false, false, false, false},
      {"Detail", false, false, false, false, false},
      {"hidebetafeature", true, false, false, false, false},
      {"HideBetaFeature", true, false, false, false, false},
      {"HIDEBETAFEATUREFROMEXTERNAL", false, true, false, false, false},
      {"unhidebetafeature", false, false, true, false, false},
      {"Unreviewed", false, false, false, true, false},
      {"ratinghidesbetafeaturedescription", false, false, false, false, false},
      {"requestrating", false, false, false, false, true},
      {"headline ", false, false, false, false, true},
      {"head", false, false, false, false, true},
      {"hide", false, false, false, false, true},
      {"unhide", false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.salience);
    const auto change = Change("", c.salience);
    EXPECT_EQ(change->IsHideBetaFeature(), c.hide);
    EXPECT_EQ(change->IsHideBetaFeatureFromExternal(), c.hideFromExternal);
    EXPECT_EQ(change->IsUnhideBetaFeature(), c.unhide);
    EXPECT_EQ(change->IsUnreviewed(), c.unreviewed);
    EXPECT_EQ(change->HasMalformedSalience(), c.malformed);
  }
}

TEST(ChangeTestsTest, MalformedPlatform) {
  // Only an empty platform, "mac" and "win" are well formed, in any case of letters. Blanks are
  // not trimmed, and longer names such as "macos" are not accepted for their beginning.
  struct Case {
    const char* platform;
    bool malformed;
  } cases[] = {
      {"", false},     {"mac", false},  {"MAC", false},        {"Win", false}, {"WIN", false},
      {"wIn", false},  {"macos", true}, {"windows", true},     {" win", true}, {"win ", true},
      {"linux", true}, {"m", true},     {"\xC3\xA4mac", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    EXPECT_EQ(Change("", "", c.platform)->HasMalformedPlatform(), c.malformed);
  }
}

TEST(ChangeTestsTest, MalformedViewMoreURL) {
  struct Case {
    const char* url;
    bool malformed;
  } cases[] = {
      {"", true},         {"https://", false},  {"https://a.example/x", false},
      {"http://a", true}, {"HTTPS://a", true},  {"Https://a", true},
      {"https:/", true},  {" https://a", true}, {"https:\\\\a", true},
      {"h", true},        {"https//a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(Change(c.url)->HasMalformedViewMoreURL(), c.malformed);
  }
}

// The sum of part * 1000^k over the parts counted from the last, in the
// two's complement wrap of 64 bits.
std::int64_t Wrapped(const std::vector<std::int64_t>& parts) {
  // The sum is unsigned because unsigned overflow wraps by definition, whereas signed overflow
  // would be undefined in the test itself.
  std::uint64_t sum = 0;
  std::uint64_t weight = 1;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    // A negative part keeps its meaning modulo 2^64. For 25 and -1 the sum is 25000 plus 2^64 - 1,
    // which wraps to 24999.
    sum += static_cast<std::uint64_t>(*part) * weight;
    // The weight wraps too. As 1000^22 is a multiple of 2^66, it becomes 0 there, so of thirty
    // parts only the last 22 add to the sum.
    weight *= 1000;
  }
  return static_cast<std::int64_t>(sum);
}

TEST(VersionToNumberTest, PartsWeighedFromTheLast) {
  // Empty parts are skipped and take no place, so "25..1" equals "25.1". A part that is not wholly
  // a number counts 0 but keeps its place, so "25.x.1" gives 25 * 1000000 + 1. Parts of 1000 or
  // more run into the next place: "1.2500.3" is 1000000 + 2500000 + 3 = 3500003. Signs and
  // surrounding blanks are accepted.
  struct Case {
    std::string version;
    std::int64_t number;
  } cases[] = {
      {"25.1.2", 25001002},
      {"25..1", 25001},
      {"25.1.", 25001},
      {"25.1.0.17", 25001000017},
      {"25.2", 25002},
      {"24.0.0", 24000000},
      {"25", 25},
      {"", 0},
      {".", 0},
      {".5", 5},
      {"..5", 5},
      {"25...", 25},
      {"25.x.1", 25000001},
      {"25.1b.1", 25000001},
      {"x", 0},
      {"1.1000", 2000},
      {"1.2500.3", 3500003},
      {"25.-1", 24999},
      {"+25.+2", 25002},
      {" 25 .\t2", 25002},
      {"1.2.3.4.5.6.7", 1002003004005006007},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(FeatureListDetail::VersionToNumber(U8(c.version)), c.number);
  }
}

// Overflow wraps; none of these may be undefined behaviour.
TEST(VersionToNumberTest, HugeVersionsWrapWithoutFailing) {
  // Forty digits do not fit into 64 bits, so the part counts 0 but keeps its place: "5." followed
  // by it gives 5 * 1000 = 5000.
  const std::string forty(40, '9');
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += i == 0 ? "1" : ".1";
  std::string nines;
  // The first of the eight parts is weighed with 1000^7, which is already beyond 2^64.
  for (int i = 0; i < 8; ++i) nines += i == 0 ? "999" : ".999";
  // A part that is too large counts 0, while a sum or product that is too large wraps. INT64_MAX *
  // 1000, for instance, comes out as -1000.
  struct Case {
    const char* name;
    std::string version;
    std::int64_t number;
  } cases[] = {
      {"forty-digit part counts 0", forty + ".5", 5},
      {"forty-digit last part", "5." + forty, 5000},
      {"largest part", "9223372036854775807", INT64_MAX},
      {"part one past the largest", "9223372036854775808", 0},
      {"large part times its weight", "9223372036854775807.0", Wrapped({INT64_MAX, 0})},
      {"seven parts", "10.0.0.0.0.0.0", Wrapped({10, 0, 0, 0, 0, 0, 0})},
      {"eight parts of 999", nines, Wrapped({999, 999, 999, 999, 999, 999, 999, 999})},
      {"thirty parts", thirty, Wrapped(std::vector<std::int64_t>(30, 1))},
      {"negative parts", "-9223372036854775807.-9", Wrapped({-INT64_MAX, -9})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FeatureListDetail::VersionToNumber(U8(c.version)), c.number);
  }
  // A hundred thousand empty parts must neither exhaust the stack nor add a place, so the 7 keeps
  // the weight 1.
  const std::string manyStops(100000, '.');
  EXPECT_EQ(FeatureListDetail::VersionToNumber(U8(manyStops + "7")), 7);
}

}  // namespace
}  // namespace libtest
