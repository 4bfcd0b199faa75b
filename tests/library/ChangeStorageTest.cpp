// Where a loaded list keeps its change lines: what a host keeps alive after
// the list is gone, copies and moves of change lines, and the seen versions
// as numbers for the relevance filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "LibraryTestSupport.h"

namespace libtest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using zelmwhatsnew::ChangeArena;
using zelmwhatsnew::SeenVersionNumbers;
using zelmwhatsnew::VersionSet;

// Copies the fields into strings of their own, so the result can still be compared after the
// change line is gone. The order is that of the constructor's arguments, from the description at 0
// to the SHA at 9, and the key list of the field map test relies on it.
std::vector<std::string> ValuesOf(const FeatureListDetail& change) {
  const FeatureListDetail::Fields f = change.ReadFields();
  return {std::string(f.description),      std::string(f.versionAdded),
          std::string(f.jiraEpicID),       std::string(f.jiraStoryBugTaskID),
          std::string(f.salience),         std::string(f.relevantFirstVersion),
          std::string(f.relevantPlatform), std::string(f.requestFeedback),
          std::string(f.viewMoreURL),      std::string(f.shaNum)};
}

// Rows of two sections interleaved, so that each item's lane takes turns.
std::string InterleavedText() {
  // Even rows go to "MISC" and odd ones to "BUGFIX", 20 each, so change k of "MISC" is row 2k and
  // change k of "BUGFIX" is row 2k + 1. The tests below pick their lines by this.
  std::string text = kHeader;
  for (int i = 0; i < 40; ++i) {
    Row row;
    row.grouping = i % 2 == 0 ? "MISC" : "BUGFIX";
    row.salience = i % 3 == 0 ? "Detail" : "";
    row.firstVersion = "24." + std::to_string(i % 5);
    row.url = "https://example.test/" + std::to_string(i);
    // The lengths grow with the row, here from 0 to 39 * 37 = 1443 characters, so the pieces taken
    // from the storage differ in size and one SHA is empty.
    row.sha = std::string(static_cast<std::size_t>(i * 37), 'a' + static_cast<char>(i % 26));
    row.message =
        "change " + std::to_string(i) + std::string(static_cast<std::size_t>(i * 53), 'x');
    text += row.Csv() + "\n";
  }
  return text;
}

// Holds on to the list's content in three ways: a shared item, a shared change line of another
// item, and a change line copied by value. Each has to keep what it needs alive by itself once the
// list is destroyed.
TEST(ChangeStorageTest, WhatAHostKeepsOutlivesItsList) {
  auto loaded = std::make_unique<LoadedList>(InterleavedText());
  const std::shared_ptr<FeatureListItem> item = loaded->List().GetFeatureItems().at(U8("MISC"));
  const std::shared_ptr<FeatureListDetail> change = loaded->Changes("BUGFIX").back();
  ASSERT_EQ(item->GetAllChanges().size(), 20u);
  // A copy by value, taken from row 6. It shares no pointer with the item, so it shows that a copy
  // stays readable as well.
  const FeatureListDetail copy = *loaded->Changes("MISC")[3];

  // What is expected must be read before the list goes, and as strings; views into the storage
  // would prove nothing afterwards, as they would change along with it.
  std::vector<std::vector<std::string>> itemValues;
  for (const auto& line : item->GetAllChanges()) itemValues.push_back(ValuesOf(*line));
  const std::vector<std::string> changeValues = ValuesOf(*change);
  const zelm::Guid itemGuid = item->GetItemSeenGuid();
  const zelm::Guid changeGuid = change->GetChangeSeenGuid();
  // Destroys the list. From here on only the item, the change line and the copy are left to keep
  // storage alive.
  loaded.reset();

  for (std::size_t i = 0; i < itemValues.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ValuesOf(*item->GetAllChanges()[i]), itemValues[i]);
  }
  EXPECT_EQ(item->GetItemSeenGuid(), itemGuid);
  EXPECT_EQ(ValuesOf(*change), changeValues);
  EXPECT_EQ(change->GetChangeSeenGuid(), changeGuid);
  EXPECT_EQ(ToStd(change->GetDescription()), changeValues[0]);
  EXPECT_EQ(ValuesOf(copy), itemValues[3]);
}

// Takes each kind of change line through a copy, a move and an assignment in a row and compares
// the end with the source, so a value lost at any step shows.
TEST(ChangeStorageTest, CopiesAndMovesKeepValuesMarksAndFieldMap) {
  LoadedList loaded(InterleavedText());
  const FeatureListDetail& inArena = *loaded.Changes("MISC")[5];
  const FeatureListDetail owned(U8("message"), U8("25.2"), U8("misc"), U8("zelm-9"), U8("detail"),
                                U8("24.1"), U8("win"), U8("RequestRating"), U8("https://x.test"),
                                U8("0123456789abcdef"));
  const FeatureListDetail empty(U8(""), U8(""), U8(""), U8(""), U8(""), U8(""), U8(""), U8(""),
                                U8(""), U8(""));
  struct Case {
    const char* name;
    const FeatureListDetail& source;
  } cases[] = {{"in an arena", inArena}, {"owned", owned}, {"all empty", empty}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> values = ValuesOf(c.source);
    FeatureListDetail copied(c.source);
    // The mark is set on the copy before the move, so the moved line can only have it from there.
    copied.SetDuplicateViewMoreURL(true);
    FeatureListDetail moved(std::move(copied));
    EXPECT_EQ(ValuesOf(moved), values);
    EXPECT_TRUE(moved.HasDuplicateViewMoreURL());
    // The target starts as an empty line and not as a copy of the source, so the assignment has to
    // bring the values over.
    FeatureListDetail assigned = empty;
    assigned = moved;
    EXPECT_EQ(ValuesOf(assigned), values);
    EXPECT_EQ(assigned.GetFields(), c.source.GetFields());
    EXPECT_EQ(assigned.GetChangeSeenGuid(), c.source.GetChangeSeenGuid());
  }
}

TEST(ChangeStorageTest, FieldMapHoldsTheValuesByKey) {
  LoadedList loaded(InterleavedText());
  const FeatureListDetail& change = *loaded.Changes("BUGFIX")[2];
  const std::vector<std::string> values = ValuesOf(change);
  // In the order of ValuesOf, as key i is checked against value i.
  const std::string* const keys[] = {&FeatureListDetail::kKeyDescription,
                                     &FeatureListDetail::kKeyVersionAdded,
                                     &FeatureListDetail::kKeyJIRAEpicID,
                                     &FeatureListDetail::kKeyJIRAStoryBugTaskID,
                                     &FeatureListDetail::kKeySalienceOptional,
                                     &FeatureListDetail::kKeyRelevantFirstVersionOptional,
                                     &FeatureListDetail::kKeyRelevantPlatformOptional,
                                     &FeatureListDetail::kKeyRequestFeedbackOptional,
                                     &FeatureListDetail::kKeyViewMoreURL,
                                     &FeatureListDetail::kKeySHANum};
  const zelmwhatsnew::FieldMap& fields = change.GetFields();
  // Two calls must return the same map object, so references into it are not invalidated by asking
  // again.
  EXPECT_EQ(&fields, &change.GetFields());
  ASSERT_EQ(fields.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(*keys[i]);
    EXPECT_EQ(ToStd(fields.at(*keys[i])), values[i]);
  }
}

// A change line keeps 32-bit offsets of its fields: values that take 4 GiB
// or more together are refused with a message that says so, before a byte
// is copied, whether the change line owns its values or keeps them in an
// arena.
TEST(ChangeStorageTest, AChangeLineOf4GiBOrMoreIsRefusedWithItsMessage) {
  // Needs a 64-bit size_t; in 32 bits the shift would not be valid.
  constexpr std::size_t k4GiB = std::size_t{1} << 32;
  // Only a range of addresses is wanted, since the views need a start and a length. The refusal
  // has to come from the lengths alone, before the contents are read.
  const zelmtest::ReservedAddressSpace reserved(k4GiB + 1);
  ASSERT_NE(reserved.data(), nullptr) << "no address space for the views";
  const std::string_view whole(reserved.data(), k4GiB);
  // The sums sit at or just above the limit: 4 GiB - 1 and 1 make exactly 4 GiB, and ten times 410
  // MiB makes 4100 MiB against 4096. The last case makes 4 GiB + 16, which a sum kept in 32 bits
  // would take for 16 bytes.
  struct Case {
    const char* name;
    std::vector<std::size_t> sizes;  // of the first fields, the others empty
  } cases[] = {
      {"one field of 4 GiB", {k4GiB}},
      {"4 GiB - 1 and one byte", {k4GiB - 1, 1}},
      {"ten fields of 410 MiB", std::vector<std::size_t>(10, std::size_t{410} << 20)},
      {"two fields that wrap 32 bits", {k4GiB - 16, 0, 0, 0, 0, 0, 0, 0, 0, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FeatureListDetail::ValueViews views{};
    // The views overlap, all starting at the same address; only their lengths matter here.
    for (std::size_t i = 0; i < c.sizes.size(); ++i) views[i] = whole.substr(0, c.sizes[i]);
    // Both constructors have to make the check, as each stores the fields by a path of its own.
    for (const bool inArena : {false, true}) {
      SCOPED_TRACE(inArena ? "in an arena" : "owned");
      ChangeArena arena;
      ChangeArena::Lane lane(arena);
      try {
        if (inArena) {
          FeatureListDetail change(views, lane);
        } else {
          FeatureListDetail change(views);
        }
        ADD_FAILURE() << "no exception";
      } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "a change line takes 4 GiB or more");
      }
    }
  }
}

// The sorted numbers answer as the conversion of every version does, also
// for versions that wrap, that are no numbers, or that share a number.
// Pieces from lanes taking turns, through many chunks and blocks: each
// piece is aligned as asked, lies apart from every other and keeps what was
// written into it until the arena goes. Pieces larger than a lane's largest
// chunk and than a block get a chunk and a block of their own.
TEST(ChangeArenaTest, PiecesAreAlignedApartAndKeepTheirBytes) {
  struct Case {
    const char* name;
    std::size_t lanes;
    std::size_t pieces;
    std::size_t bytes;  // the size of piece i is 1 + (i * 7919) % bytes
    std::size_t alignment;
  } cases[] = {
      {"small pieces, two lanes", 2, 20000, 96, 8},
      {"small pieces, eight lanes, over-aligned", 8, 5000, 200, 64},
      {"pieces larger than a chunk", 3, 40, 100 * 1024, 16},
      {"pieces larger than a block", 2, 6, 600 * 1024, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Piece {
      unsigned char* start;
      std::size_t size;
      unsigned char fill;
    };
    std::vector<Piece> pieces;
    {
      const auto arena = std::make_shared<ChangeArena>();
      // The lanes are copies of one that has allocated nothing yet, and all draw on the same
      // arena. Declared after the arena pointer, they are destroyed before it.
      std::vector<ChangeArena::Lane> lanes(c.lanes, ChangeArena::Lane(*arena));
      for (std::size_t i = 0; i < c.pieces; ++i) {
        // Gives uneven sizes that are the same in every run and never 0. With bytes at 96 they
        // begin 1, 48, 95, 46.
        const std::size_t size = 1 + (i * 7919) % c.bytes;
        auto* start = static_cast<unsigned char*>(lanes[i % c.lanes].Allocate(size, c.alignment));
        ASSERT_NE(start, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(start) % c.alignment, 0u) << "piece " << i;
        // The number of the piece modulo 256, so pieces allocated one after the other get
        // different bytes and a write into a neighbour is noticed.
        const auto fill = static_cast<unsigned char>(i);
        std::memset(start, fill, size);
        pieces.push_back({start, size, fill});
      }
      // Checked only once the last piece is written, so that a later allocation which reused or
      // overran an earlier piece is found too.
      for (const Piece& piece : pieces) {
        ASSERT_TRUE(std::all_of(piece.start, piece.start + piece.size,
                                [&](unsigned char byte) { return byte == piece.fill; }));
      }
      // With the pieces in address order, comparing each with the one before it is enough to show
      // that no two overlap.
      std::sort(pieces.begin(), pieces.end(),
                [](const Piece& a, const Piece& b) { return a.start < b.start; });
      for (std::size_t i = 1; i < pieces.size(); ++i)
        ASSERT_LE(pieces[i - 1].start + pieces[i - 1].size, pieces[i].start) << "piece " << i;
    }
  }
}

TEST(SeenVersionNumbersTest, AnswersAsEveryVersionConvertedAtEachQuestion) {
  VersionSet versions;
  for (const char* version : {"", "24.1", "24.01", "24.3.0.17", "25", ".7", "x.y",
                              "99999999999.999.999.999", "18446744073709551615", "24..2", "-3.1"}) {
    versions.insert(U8(version));
  }
  // The plain way to answer, one conversion for each version, against which the sorted numbers are
  // checked.
  std::vector<std::int64_t> numbers;
  for (const auto& version : versions) {
    numbers.push_back(FeatureListDetail::VersionToNumber(version));
  }
  std::vector<std::int64_t> bounds = numbers;
  // Neighbours wrap like the conversion does.
  auto plus = [](std::int64_t n, std::uint64_t d) {
    // Adds as unsigned because signed overflow is undefined. Adding ~0, which is 2^64 - 1,
    // therefore subtracts 1: 5 becomes 4, and INT64_MIN becomes INT64_MAX.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(n) + d);
  };
  for (const std::int64_t n : numbers) {
    // The number itself and its two neighbours are the bounds at which an answer can flip. For a
    // number n, the range from n to n + 1 contains it, while the range from n - 1 to n does not
    // contain it.
    bounds.push_back(plus(n, ~std::uint64_t{0}));
    bounds.push_back(plus(n, 1));
  }
  bounds.push_back(INT64_MIN);
  bounds.push_back(INT64_MAX);
  // One object answers all the questions, so whatever it keeps from the first must still be right
  // for the later ones.
  SeenVersionNumbers sorted;
  for (const std::int64_t low : bounds) {
    for (const std::int64_t high : bounds) {
      // The range includes low and excludes high. Pairs with low at or above high are asked as
      // well and expect false.
      const bool expected = std::any_of(numbers.begin(), numbers.end(),
                                        [&](std::int64_t n) { return low <= n && n < high; });
      ASSERT_EQ(sorted.AnyBetween(low, high, versions), expected) << low << " " << high;
    }
  }
}

// Even the widest range that the arguments allow finds nothing when there are no versions to
// convert.
TEST(SeenVersionNumbersTest, NoVersionsAreNeverBetween) {
  SeenVersionNumbers numbers;
  EXPECT_FALSE(numbers.AnyBetween(INT64_MIN, INT64_MAX, VersionSet()));
}

}  // namespace
}  // namespace libtest
