// The What's New file: rows and fields, row kinds, the ten columns, where a
// change goes, and the order the parser leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "LibraryTestSupport.h"
#include "file/Parser.h"

namespace libtest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;
using Strings = std::vector<std::string>;

// Keeps the order in which the changes were attached, so comparisons also check that order.
Strings Descriptions(const FeatureListItem::ChangeList& changes) {
  Strings result;
  for (const auto& change : changes) result.push_back(ToStd(change->GetDescription()));
  return result;
}

// Lowers A to Z only and leaves bytes outside ASCII alone, matching how the parser stores its
// lower-cased columns. It does not depend on the locale.
std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Every row of these files goes to "MISC", so the whole list holds exactly
// the change lines listed.
TEST(RowsAndFieldsTest, SplitsLikeTheFileRulesSay) {
  // A quote switches quoting on or off and is dropped, so doubled quotes leave no quote behind. A
  // line feed ends the row even inside quotes, and quoting starts afresh on the next row. Carriage
  // returns are removed from fields but do not end rows: two rows joined by one have 18 commas,
  // hence 19 fields, and are skipped. The row with the quote before MISC has just two fields, as
  // its later commas are quoted.
  struct Case {
    const char* name;
    std::string body;
    Strings misc;
  } cases[] = {
      {"plain row", "25.2,MISC,,,,,,,,plain\n", {"plain"}},
      {"no final line feed", "25.2,MISC,,,,,,,,last", {"last"}},
      {"quoted comma", "25.2,MISC,,,,,,,,\"a,b\"\n", {"a,b"}},
      {"quotes inside a field", "25.2,MISC,,,,,,,,x\"y\"z\n", {"xyz"}},
      {"doubled quotes add nothing", "25.2,MISC,,,,,,,,\"say \"\"hi\"\"\"\n", {"say hi"}},
      {"unterminated quote quotes the rest of the row",
       "25.2,MISC,,,,,,,,\"open, with comma\n25.2,MISC,,,,,,,,next\n",
       {"open, with comma", "next"}},
      {"unterminated quote swallowing columns", "25.2,\"MISC,,,,,,,,lost\n", {}},
      {"quoted grouping ID", "25.2,\"MISC\",,,,,,,,q\n", {"q"}},
      {"trailing comma gives eleven fields", "25.2,MISC,,,,,,,,eleven,\n", {}},
      {"nine fields", "25.2,MISC,,,,,,,nine\n", {}},
      {"blanks are kept", "25.2,MISC,,,,,,,,  padded  \n", {"  padded  "}},
      {"CR LF line ends", "25.2,MISC,,,,,,,,one\r\n25.2,MISC,,,,,,,,two\r\n", {"one", "two"}},
      {"carriage returns inside a field", "25.2,MISC,,,,,,,,a\rb\r\r\n", {"ab"}},
      {"carriage returns alone make one row", "25.2,MISC,,,,,,,,one\r25.2,MISC,,,,,,,,two\r", {}},
      {"blank and one-field rows are skipped",
       "\n \nA title\n,\n\n25.2,MISC,,,,,,,,kept\n\n",
       {"kept"}},
      {"empty grouping ID", "25.2,,,,,,,,,no group\n", {}},
      {"quoted empty grouping ID", "25.2,\"\",,,,,,,,no group\n", {}},
      {"quoted field cut by a line break",
       "25.2,MISC,,,,,,,,\"first line\nsecond, line\"\n",
       {"first line"}},
      {"rest of a cut field qualifying on its own",
       "25.2,MISC,,,,,,,,\"part one\n25.3,MISC,,,,,,,,part two\"\n",
       {"part one", "part two"}},
      {"two equal rows give two change lines",
       "25.2,MISC,,,,,,,,same\n25.2,MISC,,,,,,,,same\n",
       {"same", "same"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header goes first because the first qualifying row is used up as the header; without it,
    // the first row of a case would be lost.
    LoadedList loaded(kHeader + c.body);
    EXPECT_EQ(Descriptions(loaded.Changes("MISC")), c.misc);
    // The total over all items shows that a row missing from MISC was dropped and did not land in
    // another item.
    EXPECT_EQ(loaded.ChangeCount(), c.misc.size());
  }
}

TEST(RowKindsTest, HeaderAndChangesSinceRows) {
  const std::string row = "25.2,MISC,,,,,,,,row\n";
  // The first row that qualifies is taken as the header whatever it says, be it a change row or a
  // Changes-Since row, whose version is then not kept. A title of one field does not qualify and
  // is passed over. After the header, Changes-Since is recognised in column two in any letter case
  // and with any number of fields, but not with a blank before it. Each such row overwrites the
  // version, even with an empty one.
  struct Case {
    const char* name;
    std::string text;
    Strings misc;
    std::string changesSince;
  } cases[] = {
      {"empty text", "", {}, ""},
      {"header only", kHeader, {}, ""},
      {"header without line feed", kHeader.substr(0, kHeader.size() - 1), {}, ""},
      {"no header loses the first change row",
       "25.2,MISC,,,,,,,,first\n25.2,MISC,,,,,,,,second\n",
       {"second"},
       ""},
      {"title row before the header", "What's New\n" + kHeader + row, {"row"}, ""},
      {"byte-order mark before the header", "\xEF\xBB\xBF" + kHeader + row, {"row"}, ""},
      {"header of any content", "a,b,c,d,e,f,g,h,i,j\n" + row, {"row"}, ""},
      {"first qualifying row is a change row", row + row, {"row"}, ""},
      {"Changes-Since as the first qualifying row is the header",
       "24.0,Changes-Since\n" + row,
       {"row"},
       ""},
      {"Changes-Since in lower case", kHeader + "24.0,changes-since\n", {}, "24.0"},
      {"Changes-Since in capitals with ten fields",
       kHeader + "24.1,CHANGES-SINCE,,,,,,,,not a change\n",
       {},
       "24.1"},
      {"Changes-Since in quotes", kHeader + "24.2,\"Changes-Since\"\n", {}, "24.2"},
      {"Changes-Since with eleven fields", kHeader + "24.3,Changes-Since,,,,,,,,,\n", {}, "24.3"},
      {"last Changes-Since wins",
       kHeader + "24.0,Changes-Since\n" + row + "24.5,Changes-Since,x\n",
       {"row"},
       "24.5"},
      {"last Changes-Since wins even when empty",
       kHeader + "24.0,Changes-Since\n,Changes-Since\n",
       {},
       ""},
      {"version kept as written", kHeader + " 24.0 ,Changes-Since\r\n", {}, " 24.0 "},
      {"keyword with a blank is no keyword", kHeader + "24.0, Changes-Since\n", {}, ""},
      {"keyword in the first column", kHeader + "Changes-Since\n", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedList loaded(c.text);
    EXPECT_EQ(Descriptions(loaded.Changes("MISC")), c.misc);
    // Changes-Since rows must not turn into change lines, not even those with ten fields.
    EXPECT_EQ(loaded.ChangeCount(), c.misc.size());
    EXPECT_EQ(ToStd(loaded.List().GetChangesSinceVersion()), c.changesSince);
  }
}

// Only the header loses its byte-order mark; elsewhere it is text.
TEST(RowKindsTest, ByteOrderMarkOfAChangeRowIsKept) {
  LoadedList loaded(kHeader +
                    "\xEF\xBB\xBF"
                    "25.2,MISC,,,,,,,,marked\n");
  ASSERT_EQ(loaded.Changes("MISC").size(), 1u);
  // The three bytes of the mark stay in front of the version. The literal is split because the
  // digits after \xBF would otherwise belong to the hex escape.
  EXPECT_EQ(ToStd(loaded.Changes("MISC")[0]->GetVersionAdded()),
            "\xEF\xBB\xBF"
            "25.2");
}

// Items are rebuilt by each load, but the Changes-Since version is only overwritten by a row that
// sets it. Loading a second text into the same list therefore keeps the version of the first.
TEST(RowKindsTest, ChangesSinceVersionStaysWhenTheNextTextHasNone) {
  zelmtest::RecordingStore store;
  ListProbe probe(GetFrom(store), SetInto(store));
  probe.InitWithData(U8(kHeader + "24.0,Changes-Since\n"));
  probe.InitWithData(U8(kHeader + "25.2,MISC,,,,,,,,row\n"));
  EXPECT_EQ(ToStd(probe.GetChangesSinceVersion()), "24.0");
}

// Grouping, issue, salience, first version and platform are stored in lower case; version,
// feedback request, address, SHA and message keep their case. Only ASCII letters are lowered, so
// the bytes C3 84 stay. The item is looked up by the text as written, which is why ZELM-7 finds
// its feature although the change then holds "zelm-7".
TEST(ColumnsTest, TenColumnsFillTheFieldsAndFiveAreLowerCased) {
  RegisterFeature("seven", "ZELM-7", "Seven");
  LoadedList loaded(kHeader +
                    "25.2.0.1,ZELM-7,ZELM-\xC3\x84"
                    "99,HeadLine,Rate Me Please,25.0-RC,WIN,"
                    "https://Forum.example/T/1,AbC123,Hello World\n");
  ASSERT_EQ(loaded.Changes("ZELM-7").size(), 1u);
  const FeatureListDetail& change = *loaded.Changes("ZELM-7")[0];
  EXPECT_EQ(ToStd(change.GetVersionAdded()), "25.2.0.1");
  EXPECT_EQ(ToStd(change.GetJIRAEpicID()), "zelm-7");
  EXPECT_EQ(ToStd(change.GetJIRAStoryBugTaskID()),
            "zelm-\xC3\x84"
            "99");
  EXPECT_EQ(ToStd(change.GetSalience()), "headline");
  EXPECT_EQ(ToStd(change.GetRequestFeedback()), "Rate Me Please");
  EXPECT_EQ(ToStd(change.GetRelevantFirstVersion()), "25.0-rc");
  EXPECT_EQ(ToStd(change.GetRelevantPlatform()), "win");
  EXPECT_EQ(ToStd(change.GetViewMoreURL()), "https://Forum.example/T/1");
  EXPECT_EQ(ToStd(change.GetSHANum()), "AbC123");
  EXPECT_EQ(ToStd(change.GetDescription()), "Hello World");
  EXPECT_FALSE(change.HasUnknownGroupingID());
  EXPECT_FALSE(change.HasDuplicateViewMoreURL());
}

// The choice goes in steps. INTERNAL in column two, in any letter case, settles it and column
// three is ignored. Otherwise an exact key in column three wins, then an exact key in column two,
// and failing both the change goes to INTERNAL and is flagged as unknown. Last, the salience
// Unreviewed, in any letter case, redirects the change to UNREVIEWED without clearing the flag:
// NOPE-1 with Unreviewed ends there, still flagged.
TEST(ItemChoiceTest, EveryRowOfTheRoutingRules) {
  RegisterFeature("one", "ZELM-1", "One");
  RegisterFeature("two", "ZELM-2", "Two");
  struct Case {
    const char* name;
    const char* grouping;
    const char* issue;
    const char* salience;
    const char* item;
    bool unknown;
  } cases[] = {
      {"column 2 INTERNAL", "INTERNAL", "ZELM-1", "", "INTERNAL", false},
      {"column 2 internal in lower case", "internal", "ZELM-1", "", "INTERNAL", false},
      {"column 2 Internal without column 3", "Internal", "", "", "INTERNAL", false},
      {"column 2 INTERNAL, unreviewed", "INTERNAL", "ZELM-1", "Unreviewed", "UNREVIEWED", false},
      {"column 3 feature over column 2 feature", "ZELM-2", "ZELM-1", "", "ZELM-1", false},
      {"column 3 feature over MISC", "MISC", "ZELM-1", "", "ZELM-1", false},
      {"column 3 feature, column 2 unknown", "NOPE-1", "ZELM-1", "", "ZELM-1", false},
      {"column 3 names a section", "ZELM-2", "BUGFIX", "", "BUGFIX", false},
      {"column 2 feature", "ZELM-2", "", "", "ZELM-2", false},
      {"column 2 feature, column 3 unknown", "ZELM-2", "NOPE-9", "", "ZELM-2", false},
      {"column 3 in other case is no match", "ZELM-2", "zelm-1", "", "ZELM-2", false},
      {"MISC", "MISC", "", "", "MISC", false},
      {"BUGFIX", "BUGFIX", "", "", "BUGFIX", false},
      {"UNREVIEWED as grouping ID", "UNREVIEWED", "", "", "UNREVIEWED", false},
      {"column 3 feature, unreviewed", "ZELM-2", "ZELM-1", "UNREVIEWED", "UNREVIEWED", false},
      {"column 2 feature, unreviewed", "ZELM-2", "", "unreviewed", "UNREVIEWED", false},
      {"unknown grouping ID", "NOPE-1", "", "", "INTERNAL", true},
      {"unknown grouping ID with a salience", "NOPE-1", "NOPE-2", "Headline", "INTERNAL", true},
      {"Misc in mixed case is unknown", "Misc", "", "", "INTERNAL", true},
      {"bugfix in lower case is unknown", "bugfix", "", "", "INTERNAL", true},
      {"unreviewed in lower case is unknown", "unreviewed", "", "", "INTERNAL", true},
      {"feature key in lower case is unknown", "zelm-1", "", "", "INTERNAL", true},
      {"grouping ID with a blank is unknown", "MISC ", "", "", "INTERNAL", true},
      {"unknown grouping ID, unreviewed", "NOPE-1", "", "Unreviewed", "UNREVIEWED", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Row row;
    row.grouping = c.grouping;
    row.issue = c.issue;
    row.salience = c.salience;
    LoadedList loaded(kHeader + row.Csv() + "\n");
    // With a single change in the whole list, finding it under the expected item also proves that
    // it is not under another.
    ASSERT_EQ(loaded.ChangeCount(), 1u);
    ASSERT_EQ(loaded.Changes(c.item).size(), 1u);
    const FeatureListDetail& change = *loaded.Changes(c.item)[0];
    // The flag is about the choice and not about column two alone: an unknown grouping ID is not
    // flagged when column three names an item.
    EXPECT_EQ(change.HasUnknownGroupingID(), c.unknown);
    // The change keeps the IDs of its row, lower-cased, and not the key of the item it was routed
    // to.
    EXPECT_EQ(ToStd(change.GetJIRAEpicID()), AsciiLower(c.grouping));
    EXPECT_EQ(ToStd(change.GetJIRAStoryBugTaskID()), AsciiLower(c.issue));
  }
}

// Features that receive a change move ahead of the others in the order of their first change,
// while sections keep their places. For changes to K3, MISC, K1 and K3, the features run K3, K1
// and then the untouched K2; the second change to K3 moves nothing. What counts is the item that
// finally takes the change, so an unreviewed change to K3 leaves K3 where it was.
TEST(ItemOrderAfterParseTest, TouchedFeaturesMoveToTheFront) {
  RegisterFeature("k1", "K1", "A");
  RegisterFeature("k2", "K2", "B");
  RegisterFeature("k3", "K3", "C");
  struct Line {
    const char* grouping;
    const char* issue;
    const char* salience;
  };
  struct Case {
    const char* name;
    std::vector<Line> lines;
    Strings order;
  } cases[] = {
      {"changes to K3, MISC, K1, K3",
       {{"K3", "", ""}, {"MISC", "", ""}, {"K1", "", ""}, {"K3", "", ""}},
       {"UNREVIEWED", "K3", "K1", "K2", "MISC", "BUGFIX", "INTERNAL"}},
      {"no change rows", {}, {"UNREVIEWED", "K1", "K2", "K3", "MISC", "BUGFIX", "INTERNAL"}},
      {"changes to sections only",
       {{"MISC", "", ""},
        {"BUGFIX", "", ""},
        {"INTERNAL", "", ""},
        {"UNREVIEWED", "", ""},
        {"NOPE", "", ""}},
       {"UNREVIEWED", "K1", "K2", "K3", "MISC", "BUGFIX", "INTERNAL"}},
      {"unreviewed changes touch no feature",
       {{"K3", "", "Unreviewed"}, {"K2", "", ""}},
       {"UNREVIEWED", "K2", "K1", "K3", "MISC", "BUGFIX", "INTERNAL"}},
      {"column 3 touches its feature",
       {{"MISC", "K3", ""}, {"K2", "", ""}},
       {"UNREVIEWED", "K3", "K2", "K1", "MISC", "BUGFIX", "INTERNAL"}},
      {"INTERNAL with column 3 touches nothing",
       {{"INTERNAL", "K3", ""}},
       {"UNREVIEWED", "K1", "K2", "K3", "MISC", "BUGFIX", "INTERNAL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the header, and a case without lines shows the order before any
    // feature is touched.
    std::string text = kHeader;
    for (const auto& line : c.lines) {
      Row row;
      row.grouping = line.grouping;
      row.issue = line.issue;
      row.salience = line.salience;
      text += row.Csv() + "\n";
    }
    LoadedList loaded(text);
    EXPECT_EQ(loaded.Order(), c.order);
  }
}

// A change is attached only to an item that exists; without one it is
// dropped. "UNREVIEWED" goes to the front of the order all the same.
TEST(ItemChoiceTest, ChangesWithoutACandidateAreDropped) {
  const std::string text = kHeader + "24.0,Changes-Since\n" +
                           "25.2,MISC,,,,,,,,to misc\n"
                           "25.2,NOPE,,,,,,,,unknown\n"
                           "25.2,INTERNAL,,,,,,,,internal\n"
                           "25.2,MISC,,Unreviewed,,,,,,unreviewed\n";
  zelmtest::RecordingStore store;
  // Only the parsing stage is run, so this list has no items, not even INTERNAL as the last resort
  // for unknown grouping IDs.
  ListProbe empty(GetFrom(store), SetInto(store));
  empty.ParseWhatsNewData(U8(text));
  EXPECT_TRUE(empty.GetFeatureItems().empty());
  // Parsing alone can leave a key in the order that has no item behind it, so code working on such
  // a list must not assume that each ordered key can be looked up.
  EXPECT_EQ(Keys(empty.GetOrderedFeatureKeys()), Strings{"UNREVIEWED"});
  // The Changes-Since version needs no item and is kept even when all changes are dropped.
  EXPECT_EQ(ToStd(empty.GetChangesSinceVersion()), "24.0");

  ListProbe onlyUnreviewed(GetFrom(store), SetInto(store));
  // With just this item present, the first three rows still have nowhere to go. The fourth names
  // MISC, which does not exist, but its salience sends it to UNREVIEWED.
  onlyUnreviewed.InsertFeatureListItem(std::make_shared<FeatureListItem>(
      U8("UNREVIEWED"), "", U8("Unreviewed"), U8(""), zelm::feature::kVisibilityDefault));
  onlyUnreviewed.ParseWhatsNewData(U8(text));
  EXPECT_EQ(onlyUnreviewed.GetFeatureItems().size(), 1u);
  EXPECT_EQ(Descriptions(onlyUnreviewed.GetFeatureItems().at(U8("UNREVIEWED"))->GetAllChanges()),
            Strings{"unreviewed"});
  // The key is in the order once, although the item was inserted and the parser puts the key in
  // front as well.
  EXPECT_EQ(Keys(onlyUnreviewed.GetOrderedFeatureKeys()), Strings{"UNREVIEWED"});
}

// Without the section items a change keeps the item its columns name: a
// grouping ID "Internal" falls back to an item keyed exactly so, and an
// unreviewed change stays with its feature when there is no "UNREVIEWED".
TEST(ItemChoiceTest, MissingSectionItemsReplaceNothing) {
  zelmtest::RecordingStore store;
  ListProbe list(GetFrom(store), SetInto(store));
  // The key "Internal" is not the section "INTERNAL": keys are compared exactly, and only the
  // grouping ID of a row may spell INTERNAL in any letter case.
  for (const char* key : {"Internal", "K1"}) {
    list.InsertFeatureListItem(std::make_shared<FeatureListItem>(
        U8(key), "", U8(key), U8(""), zelm::feature::kVisibilityDefault));
  }
  list.ParseWhatsNewData(
      U8(kHeader + "1,Internal,,,,,,,,to internal\n" + "1,K1,,Unreviewed,,,,,,unreviewed\n"));
  const auto& items = list.GetFeatureItems();
  EXPECT_EQ(Descriptions(items.at(U8("Internal"))->GetAllChanges()), Strings{"to internal"});
  EXPECT_EQ(Descriptions(items.at(U8("K1"))->GetAllChanges()), Strings{"unreviewed"});
  // K1 counts as touched because its unreviewed change stayed with it. A row grouped Internal does
  // not move its item forward; otherwise "Internal", which has the first row, would stand ahead of
  // K1.
  EXPECT_EQ(Keys(list.GetOrderedFeatureKeys()), (Strings{"UNREVIEWED", "K1", "Internal"}));
}

// An authored file with CR LF line ends and a byte-order mark reads like the
// same file with line feeds only, and as its rows say.
TEST(AuthoredFileTest, CrLfFileReadsLikeItsLineFeedTwin) {
  RegisterFeature("export", "ZELM-1", "Zoom export");
  RegisterFeature("brushes", "ZELM-2", "Brushes");
  const std::string crlf = zelmtest::ReadFixture("library/authored_crlf.csv");
  // The twin is made from the file itself by removing its carriage returns, so the two cannot
  // drift apart when the file is edited.
  std::string lf = crlf;
  lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
  // Guards the test itself: if the file lost its carriage returns, for instance through line-end
  // conversion, both lists would be loaded from equal text and the comparison would prove nothing.
  ASSERT_NE(lf, crlf);

  LoadedList fromCrlf(crlf);
  LoadedList fromLf(lf);
  EXPECT_EQ(fromCrlf.Order(), fromLf.Order());
  // Equal sizes, together with finding each key in the other list below, mean that both hold the
  // same keys. Being an assertion, it stops the test before at() could throw for a list that came
  // out shorter.
  ASSERT_EQ(fromCrlf.List().GetFeatureItems().size(), fromLf.List().GetFeatureItems().size());
  for (const auto& [key, item] : fromLf.List().GetFeatureItems()) {
    SCOPED_TRACE(ToStd(key));
    const auto& twin = fromCrlf.List().GetFeatureItems().at(key)->GetAllChanges();
    // The sizes must match before the loop, which indexes both lists by the same number.
    ASSERT_EQ(twin.size(), item->GetAllChanges().size());
    for (std::size_t i = 0; i < twin.size(); ++i) {
      EXPECT_EQ(twin[i]->GetFields(), item->GetAllChanges()[i]->GetFields());
      EXPECT_EQ(twin[i]->HasUnknownGroupingID(), item->GetAllChanges()[i]->HasUnknownGroupingID());
    }
  }

  EXPECT_EQ(ToStd(fromCrlf.List().GetChangesSinceVersion()), "25.0");
  // The comparisons with the twin would also pass if both were read wrongly in the same way, so
  // from here on the contents are checked against what the rows say.
  EXPECT_EQ(fromCrlf.Order(),
            (Strings{"UNREVIEWED", "ZELM-1", "ZELM-2", "MISC", "BUGFIX", "INTERNAL"}));
  EXPECT_EQ(Descriptions(fromCrlf.Changes("ZELM-1")),
            (Strings{"Faster export, now with presets", "Export remembers the last folder",
                     "Crash on empty preset fixed"}));
  EXPECT_EQ(Descriptions(fromCrlf.Changes("MISC")), Strings{"Shortcuts list is searchable now"});
  // The two changes came here by different ways: the first was grouped as internal, the second has
  // a grouping ID that no item carries. The flags checked below tell them apart.
  EXPECT_EQ(Descriptions(fromCrlf.Changes("INTERNAL")),
            (Strings{"Telemetry for export", "Stale grouping"}));
  EXPECT_FALSE(fromCrlf.Changes("INTERNAL")[0]->HasUnknownGroupingID());
  EXPECT_TRUE(fromCrlf.Changes("INTERNAL")[1]->HasUnknownGroupingID());
  EXPECT_EQ(Descriptions(fromCrlf.Changes("UNREVIEWED")), Strings{"Needs review"});
  EXPECT_TRUE(fromCrlf.Changes("BUGFIX").empty());
  EXPECT_TRUE(fromCrlf.Changes("ZELM-2").empty());
  // RegisterFeature is given no address, so this one comes from the feature's change lines.
  EXPECT_EQ(ToStd(fromCrlf.Item("ZELM-1").GetFeatureViewMoreURL()),
            "https://forum.example.com/t/1");
  // The feedback request keeps its capitals, unlike the salience or the platform.
  EXPECT_EQ(ToStd(fromCrlf.Changes("ZELM-1")[2]->GetRequestFeedback()), "RequestRating");
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// The field cleaning gives the full round trip's result wherever in a field
// a carriage return, a line feed, a non-ASCII or an invalid byte stands, also
// at every place of an eight-byte block.
TEST(CleanFieldTest, EqualsTheRoundTripAtEveryPosition) {
  // A line break of each kind, a valid two-byte character, a byte that is never valid in UTF-8,
  // and a three-byte sequence cut short after two bytes.
  const std::string odd[] = {"\r", "\n", "\xC3\xA9", "\xFF", "\xE2\x82"};
  // Lengths up to 19 cover two full blocks of eight and a rest of three. The piece goes to each
  // place, from before the first letter to after the last, so it also falls across block borders
  // and the cut sequence ends the field. That makes 210 places for each of the five pieces.
  for (std::size_t length = 0; length <= 19; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const std::string& piece : odd) {
        std::string field(length, 'a');
        field.insert(at, piece);
        SCOPED_TRACE(testing::Message() << "length " << length << ", at " << at);
        // The slow way serves as the reference: convert to UTF-16, remove the line breaks, convert
        // back. Invalid bytes are replaced by the conversion, so the faster cleaning must give the
        // same replacements.
        zelm::UTF16String wide = zelm::UTF8to16(std::string_view(field));
        std::erase_if(wide, [](char16_t unit) { return unit == u'\r' || unit == u'\n'; });
        // The output starts with old text to show that CleanField replaces what it finds there and
        // does not append, so a caller can reuse one string for many fields. With length 0 and a
        // lone carriage return the result must be empty.
        zelm::UTF8String cleaned = U8("left over from an earlier field");
        zelmwhatsnew::file_format::CleanField(U8(field), cleaned);
        EXPECT_EQ(ToStd(cleaned), ToStd(zelm::UTF16to8(wide)));
      }
    }
  }
}

}  // namespace
}  // namespace libtest
