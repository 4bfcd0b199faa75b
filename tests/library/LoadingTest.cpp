// Construction and loading: the store functions, the resource lookup, the
// order of the loading stages and the client version strings.
#include <gtest/gtest.h>

#include <stdexcept>

#include "LibraryTestSupport.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/HostConfig.h"
#include "zelmui/ResourceManager.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace libtest {
namespace {

using zelmtest::ToStd;
using zelmtest::U8;

using zelmtest::kAllVersionsKey;
using zelmtest::kLastVersionKey;
using zelmtest::kSeenItemsKey;

// The reads of one refresh, in order. The store logs writes in the same list, so comparing its
// whole log with this one also shows that nothing was written or read twice.
const std::vector<std::string> kRefreshReads = {
    std::string("get ") + kLastVersionKey,
    std::string("get ") + kAllVersionsKey,
    std::string("get ") + kSeenItemsKey,
};

// Copies the whole range, NUL bytes included, because it goes by iterators and not by a
// terminator.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The two store functions are taken as a pair: if either is empty, the other is ignored too and
// both reads and writes go to the debug database. Reading through one store and writing to another
// would lose the seen state.
TEST(StoreFunctionsTest, EitherEmptyFunctionMakesBothTheDebugDatabases) {
  struct Case {
    const char* name;
    bool giveGet;
    bool giveSet;
  } cases[] = {
      {"both given", true, true},
      {"get only", true, false},
      {"set only", false, true},
      {"neither", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The debug database is a single shared instance, and the count of its entries below would
    // include what an earlier case wrote. The reset therefore runs for each case, and the feature
    // is registered after it.
    zelmtest::ResetStandIns();
    RegisterFeature("alpha", "ZELM-1", "Alpha");
    auto& database = zelm::DebugDatabase::Instance();
    // The two sources hold different values under the same key, so the version the list reports
    // tells which one was read.
    database.SetEntry(U8(kLastVersionKey), U8("from-database"));
    zelmtest::RecordingStore store;
    store.values[U8(kLastVersionKey)] = U8("from-store");

    FeatureListData list(U8(kHeader), c.giveGet ? GetFrom(store) : GetFunction(),
                         c.giveSet ? SetInto(store) : SetFunction());
    // Rating an item makes the list write its seen items, which shows where the set function
    // leads.
    list.MarkItemHasBeenRated(U8("ZELM-1"));

    const bool given = c.giveGet && c.giveSet;
    EXPECT_EQ(ToStd(list.GetLastSeenAppVersion()), given ? "from-store" : "from-database");
    const auto entries = database.GetAllEntries();
    if (given) {
      // Three reads of the refresh and one write make four calls, so the write is at index 3.
      // Calling rfind with position 0 tests for a prefix; the value after the equals sign is left
      // open.
      ASSERT_EQ(store.calls.size(), 4u);
      EXPECT_EQ(store.calls[3].rfind(std::string("set ") + kSeenItemsKey + "=", 0), 0u);
      // The one entry is the version put in above.
      EXPECT_EQ(entries.size(), 1u) << "the debug database was written";
    } else {
      EXPECT_TRUE(store.calls.empty()) << "the given function was used";
      ASSERT_TRUE(entries.count(U8(kSeenItemsKey)));
      EXPECT_FALSE(entries.at(U8(kSeenItemsKey)).empty());
    }
  }
}

TEST(ResourceTest, FoundOnlyUnderTheUTF16PathAndTypeCsv) {
  // The path is converted from UTF-8 to UTF-16 and then matched exactly, with no case folding or
  // trimming. The bytes C3 9C become the single unit 00DC, and F0 9F 98 80 becomes the surrogate
  // pair D83D DE00. An empty path is a valid name too. The literal is split after \x9C because the
  // following "b" would otherwise be read as another hex digit.
  struct Case {
    const char* name;
    UTF16String resourceName;
    UTF16String resourceType;
    std::string path;
    bool found;
  } cases[] = {
      {"exact name and type", u"whatsnew/WhatsNew.csv", u"csv", "whatsnew/WhatsNew.csv", true},
      {"type in capitals", u"whatsnew/WhatsNew.csv", u"CSV", "whatsnew/WhatsNew.csv", false},
      {"other type", u"whatsnew/WhatsNew.csv", u"txt", "whatsnew/WhatsNew.csv", false},
      {"type with a dot", u"whatsnew/WhatsNew.csv", u".csv", "whatsnew/WhatsNew.csv", false},
      {"name in other case", u"whatsnew/whatsnew.csv", u"csv", "whatsnew/WhatsNew.csv", false},
      {"path with a trailing blank", u"WhatsNew.csv", u"csv", "WhatsNew.csv ", false},
      {"two-byte characters", u"neu/\u00dcbersicht.csv", u"csv",
       "neu/\xC3\x9C"
       "bersicht.csv",
       true},
      {"character outside the BMP", u"\U0001F600.csv", u"csv", "\xF0\x9F\x98\x80.csv", true},
      {"empty name", u"", u"csv", "", true},
  };
  const std::string text = kHeader + "25.2,MISC,,,,,,,,from the resource\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelm::ui::ResourceManager resources;
    resources.AddResource(c.resourceName, c.resourceType, Bytes(text));
    zelmtest::RecordingStore store;
    // The factory and the constructor must look the resource up in the same way, so each case goes
    // through both.
    const auto viaFactory =
        zelmwhatsnew::GetWhatsNew(U8(c.path), &resources, GetFrom(store), SetInto(store));
    const FeatureListData viaConstructor(U8(c.path), &resources, GetFrom(store), SetInto(store));
    // A braced list in a range-for needs one element type, so the cast gives the factory's pointer
    // the const type of the other.
    for (const FeatureListData* list :
         {static_cast<const FeatureListData*>(viaFactory.get()), &viaConstructor}) {
      // The MISC section exists even when the resource is not found, so at() succeeds and only the
      // number of changes differs.
      const auto& changes = list->GetFeatureItems().at(U8("MISC"))->GetAllChanges();
      ASSERT_EQ(changes.size(), c.found ? 1u : 0u);
      if (c.found) {
        EXPECT_EQ(ToStd(changes[0]->GetDescription()), "from the resource");
      }
    }
  }
}

TEST(ResourceTest, BytesAreTakenAsTheTextUnchanged) {
  // A NUL byte must not end the text, and invalid UTF-8 reaches the parser.
  const std::string text =
      kHeader + std::string("25.2,MISC,,,,,,,,a\0b\n", 22) + "25.2,BUGFIX,,,,,,,,x\xFFy\n";
  zelm::ui::ResourceManager resources;
  resources.AddResource(u"wn", u"csv", Bytes(text));
  zelmtest::RecordingStore store;
  const auto list = zelmwhatsnew::GetWhatsNew(U8("wn"), &resources, GetFrom(store), SetInto(store));
  const auto& misc = list->GetFeatureItems().at(U8("MISC"))->GetAllChanges();
  ASSERT_EQ(misc.size(), 1u);
  // The expected string is given its length because a plain literal would end at the NUL.
  EXPECT_EQ(ToStd(misc[0]->GetDescription()), std::string("a\0b", 3));
  const auto& bugfix = list->GetFeatureItems().at(U8("BUGFIX"))->GetAllChanges();
  ASSERT_EQ(bugfix.size(), 1u);
  // EF BF BD is U+FFFD, the replacement character, here one for the one invalid byte.
  EXPECT_EQ(ToStd(bugfix[0]->GetDescription()), "x\xEF\xBF\xBDy");
}

// A missing resource is not an error: the list is built as usual from two registered features and
// four sections, six items without changes. The features are registered Zulu first but listed
// Alpha first, so the order does not follow registration.
TEST(ResourceTest, MissingResourceGivesRegistryItemsAndSectionsOnly) {
  RegisterFeature("zulu", "ZELM-2", "Zulu");
  RegisterFeature("alpha", "ZELM-1", "Alpha");
  const zelm::ui::ResourceManager empty;
  zelmtest::RecordingStore store;
  const auto list =
      zelmwhatsnew::GetWhatsNew(U8("missing.csv"), &empty, GetFrom(store), SetInto(store));
  EXPECT_EQ(
      Keys(list->GetOrderedFeatureKeys()),
      (std::vector<std::string>{"UNREVIEWED", "ZELM-1", "ZELM-2", "MISC", "BUGFIX", "INTERNAL"}));
  EXPECT_EQ(list->GetFeatureItems().size(), 6u);
  for (const auto& [key, item] : list->GetFeatureItems()) {
    SCOPED_TRACE(ToStd(key));
    EXPECT_TRUE(item->GetAllChanges().empty());
  }
  EXPECT_EQ(ToStd(list->GetChangesSinceVersion()), "");
  // The seen state is read once even though there is no text to parse.
  EXPECT_EQ(store.calls, kRefreshReads);
}

// A null manager is a caller's mistake and throws, unlike a manager that merely lacks the
// resource, which gives a list without changes.
TEST(ResourceTest, NullResourceManagerThrowsInvalidArgument) {
  zelmtest::RecordingStore store;
  EXPECT_THROW(zelmwhatsnew::GetWhatsNew(U8("wn.csv"), nullptr, GetFrom(store), SetInto(store)),
               std::invalid_argument);
  EXPECT_THROW(FeatureListData(U8("wn.csv"), nullptr, GetFrom(store), SetInto(store)),
               std::invalid_argument);
}

TEST(ResourceTest, EachCallBuildsAnIndependentList) {
  RegisterFeature("alpha", "ZELM-1", "Alpha");
  zelm::ui::ResourceManager resources;
  resources.AddResource(u"wn.csv", u"csv", Bytes(kHeader));
  zelmtest::RecordingStore store;
  const auto first =
      zelmwhatsnew::GetWhatsNew(U8("wn.csv"), &resources, GetFrom(store), SetInto(store));
  const auto second =
      zelmwhatsnew::GetWhatsNew(U8("wn.csv"), &resources, GetFrom(store), SetInto(store));
  ASSERT_NE(first.get(), second.get());
  // The lists differ, and so do the items in them, so changing an item of one cannot show in the
  // other.
  EXPECT_NE(first->GetFeatureItems().at(U8("ZELM-1")).get(),
            second->GetFeatureItems().at(U8("ZELM-1")).get());
  first->GetFeatureItems().at(U8("ZELM-1"))->SetCustomRatingStr(U8("first only"));
  EXPECT_EQ(ToStd(second->GetFeatureItems().at(U8("ZELM-1"))->GetCustomRatingStr()), "");

  // A rating reaches the other list only through the store, at its refresh.
  first->MarkItemHasBeenRated(U8("ZELM-1"));
  const auto rated = first->GetFeatureItems().at(U8("ZELM-1"))->GetItemRatedGuid();
  EXPECT_EQ(second->GetSeenGuids().count(rated), 0u);
  // Until this call the second list keeps the seen state it read when it was built; the refresh
  // reads the store again and picks up the rating.
  second->RefreshInternalSeenState();
  EXPECT_EQ(second->GetSeenGuids().count(rated), 1u);
}

// ListProbe's constructor only keeps the store functions and takes the client version; reading the
// store, filling the items and ordering them belong to the load. Even the set of seen versions
// stays empty until then. Other tests rely on this to run single stages.
TEST(ConstructionTest, ProtectedConstructorRunsNoStage) {
  zelm::config::SetClientVersion(U8("25.2"));
  zelm::config::SetClientBuildNumber(U8("45"));
  RegisterFeature("alpha", "ZELM-1", "Alpha");
  zelmtest::RecordingStore store;
  const ListProbe probe(GetFrom(store), SetInto(store));
  EXPECT_TRUE(store.calls.empty());
  EXPECT_TRUE(probe.GetFeatureItems().empty());
  EXPECT_TRUE(probe.GetOrderedFeatureKeys().empty());
  EXPECT_TRUE(probe.GetSeenAppVersions().empty());
  // The version 25.2 has two parts, so a zero part is added before the build number.
  EXPECT_EQ(ToStd(probe.GetCurrentAppVersion()), "25.2.0.45");
}

TEST(ConstructionTest, LoadingReadsTheSeenStateFirstAndWritesNothing) {
  zelmtest::RecordingStore store;
  const FeatureListData list(U8(kHeader), GetFrom(store), SetInto(store));
  // Equality with the three reads rules out any write, so merely building a list does not mark the
  // running version as seen in the store.
  EXPECT_EQ(store.calls, kRefreshReads);
}

// The refresh runs before the items are emptied: while the store is read the
// second time, the items of the first load are still there.
TEST(ConstructionTest, InitWithDataRefreshesBeforeItRebuildsTheItems) {
  RegisterFeature("alpha", "ZELM-1", "Alpha");
  zelmtest::RecordingStore store;
  // Records one number for each read: 0 when the feature has no item yet, otherwise 1 plus its
  // number of changes. This keeps a missing item apart from an item without changes.
  std::vector<std::size_t> changesSeenByGet;
  // The get function needs the probe it is handed to, so it goes through a pointer that is set
  // after construction. This works only because the probe's constructor does not call the
  // function; a read there would go through null.
  ListProbe* self = nullptr;
  ListProbe probe(
      [&](const UTF8String& key) {
        const auto& items = self->GetFeatureItems();
        const auto found = items.find(U8("ZELM-1"));
        changesSeenByGet.push_back(
            found == items.end() ? 0 : 1 + found->second->GetAllChanges().size());
        return store.Get(key);
      },
      SetInto(store));
  self = &probe;

  probe.InitWithData(U8(kHeader + "25.2,ZELM-1,,,,,,,,first load\n"));
  // Three reads, all before the feature's item was created.
  EXPECT_EQ(changesSeenByGet, (std::vector<std::size_t>{0, 0, 0}));
  probe.InitWithData(U8(kHeader + "25.2,ZELM-1,,,,,,,,second load\n"));
  // The second load adds three reads that still find the item with its first change, 1 + 1 = 2.
  // Had the items been emptied first, these would be 0.
  EXPECT_EQ(changesSeenByGet, (std::vector<std::size_t>{0, 0, 0, 2, 2, 2}));

  // The second load starts from fresh items.
  const auto& changes = probe.GetFeatureItems().at(U8("ZELM-1"))->GetAllChanges();
  // One change and not two: the rebuild replaces the items instead of adding to them.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(ToStd(changes[0]->GetDescription()), "second load");
  EXPECT_EQ(Keys(probe.GetOrderedFeatureKeys()),
            (std::vector<std::string>{"UNREVIEWED", "ZELM-1", "MISC", "BUGFIX", "INTERNAL"}));
  EXPECT_EQ(store.calls.size(), 6u);
}

// Beta features exist before the text is parsed (the text can attach to
// them), the parser moves touched features forward, and the bubbling runs
// last: an unlocked feature ends above a touched one.
TEST(ConstructionTest, StagesRunInTheirFixedOrder) {
  RegisterFeature("alpha", "ZELM-1", "Alpha");
  // Being in public beta and enabled makes this feature unlocked, which is what the bubbling looks
  // for.
  RegisterFeature("bravo", "ZELM-2", "Bravo", zelm::feature::kFeatureStagePublicBeta, true);
  RegisterFeature("charlie", "ZELM-3", "Charlie");
  LoadedList loaded(kHeader + "25.2,ZELM-3,,,,,,,,for charlie\n");
  EXPECT_EQ(loaded.Changes("ZELM-3").size(), 1u);
  // Parsing first gives ZELM-3, ZELM-1, ZELM-2; bubbling then lifts ZELM-2 to the top of the
  // features. In the reverse order of stages ZELM-3 would end above ZELM-2.
  EXPECT_EQ(loaded.Order(), (std::vector<std::string>{"UNREVIEWED", "ZELM-2", "ZELM-3", "ZELM-1",
                                                      "MISC", "BUGFIX", "INTERNAL"}));
  EXPECT_EQ(loaded.store.calls, kRefreshReads);
}

TEST(ConstructionTest, ExceptionsOfTheGetFunctionLeaveTheConstructors) {
  const auto throwing = [](const UTF8String&) -> UTF8String {
    throw std::runtime_error("store down");
  };
  // The set function must not be empty even though it does nothing: an empty one would switch both
  // functions to the debug database, and the throwing one would never run.
  const SetFunction ignore = [](const UTF8String&, const UTF8String&) {};
  zelm::ui::ResourceManager resources;
  resources.AddResource(u"wn.csv", u"csv", Bytes(kHeader));
  EXPECT_THROW(FeatureListData(U8(kHeader), throwing, ignore), std::runtime_error);
  EXPECT_THROW(zelmwhatsnew::GetWhatsNew(U8("wn.csv"), &resources, throwing, ignore),
               std::runtime_error);
}

// A version with exactly one full stop counts as two parts and gets ".0" before the build number;
// any other is left as it is. So "25." becomes "25." + ".0" + ".7", while "25..2" has two full
// stops and is not padded. Nothing is checked or trimmed, and empty parts still leave the joining
// full stop.
TEST(ClientVersionTest, FullClientVersionString) {
  struct Case {
    const char* name;
    const char* version;
    const char* build;
    const char* full;
  } cases[] = {
      {"two parts are padded", "25.2", "45", "25.2.0.45"},
      {"three parts stay", "25.2.1", "45", "25.2.1.45"},
      {"one part stays", "25", "45", "25.45"},
      {"four parts stay", "25.2.1.3", "45", "25.2.1.3.45"},
      {"empty version", "", "45", ".45"},
      {"empty build", "25.2", "", "25.2.0."},
      {"both empty", "", "", "."},
      {"trailing full stop counts", "25.", "7", "25..0.7"},
      {"leading full stop counts", ".2", "7", ".2.0.7"},
      {"two full stops in a row", "25..2", "7", "25..2.7"},
      {"no normalisation", "v25.02", "007", "v25.02.0.007"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zelm::config::SetClientVersion(U8(c.version));
    zelm::config::SetClientBuildNumber(U8(c.build));
    EXPECT_EQ(ToStd(zelmwhatsnew::GetFullClientVersionString()), c.full);
    zelmtest::RecordingStore store;
    // Empty text still runs the whole load, which is what puts the current version among the seen
    // ones checked below.
    const FeatureListData list(U8(""), GetFrom(store), SetInto(store));
    EXPECT_EQ(ToStd(list.GetCurrentAppVersion()), c.full);
    EXPECT_EQ(list.GetSeenAppVersions().count(U8(c.full)), 1u);
  }
}

// Each list takes the client version when it is built and keeps it. A later change of the
// configuration shows in GetFullClientVersionString() but not in lists that already exist.
TEST(ClientVersionTest, CurrentVersionIsTheOneOfConstruction) {
  zelm::config::SetClientVersion(U8("25.2"));
  zelm::config::SetClientBuildNumber(U8("45"));
  zelmtest::RecordingStore store;
  const FeatureListData first(U8(kHeader), GetFrom(store), SetInto(store));
  const FeatureListData second(U8(kHeader), GetFrom(store), SetInto(store));
  EXPECT_EQ(ToStd(second.GetCurrentAppVersion()), ToStd(first.GetCurrentAppVersion()));

  zelm::config::SetClientVersion(U8("26.1.3"));
  zelm::config::SetClientBuildNumber(U8("7"));
  EXPECT_EQ(ToStd(zelmwhatsnew::GetFullClientVersionString()), "26.1.3.7");
  EXPECT_EQ(ToStd(first.GetCurrentAppVersion()), "25.2.0.45");
  // Copying takes the version over from the source list and does not read the configuration again.
  const FeatureListData copy(first);
  EXPECT_EQ(ToStd(copy.GetCurrentAppVersion()), "25.2.0.45");
  EXPECT_EQ(ToStd(first.GetLastSeenAppVersion()), "");
}

}  // namespace
}  // namespace libtest
