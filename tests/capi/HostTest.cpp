// What a host does through the C interface: configure, load, show the panel
// twice with the store kept, rate, validate a file; the memory store, the
// version and the layout constants.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CApiSupport.h"
#include "TestSupport.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmwhatsnew/WhatsNew.h"

namespace {

// Used both as a path for `zwn_list_load_file` and as the source of bytes for `ReadFile`, so tests
// can compare loading by name with loading from memory.
const std::string kExample = std::string(ZELM_EXAMPLES_DIR) + "/WhatsNew.csv";
using capitest::kPanel;

// `ApplyProfile` returns the profile's initial store, which is dropped here: the tests that call
// this bring a store of their own and begin with it empty.
void ConfigureExampleHost() {
  capitest::ApplyProfile(
      capitest::ReadFile(std::string(ZELM_EXAMPLES_DIR) + "/profiles/external.json"));
}

// Asks the list whether it has news under these flags. The answer starts at -1, so a call that
// leaves it unwritten reads as no news, and a failing status is recorded without ending the test,
// because the ASSERT macros cannot return from a function that gives a bool.
bool AnythingNew(zwn_list* list, unsigned flags) {
  int answer = -1;
  EXPECT_EQ(zwn_list_is_anything_new(list, flags, &answer), ZWN_OK);
  return answer == 1;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CApiHost, VersionMacrosAndCallsAgreeWithTheProject) {
  EXPECT_EQ(zwn_version_number(), ZWN_VERSION_NUMBER);
  EXPECT_STREQ(zwn_version_string(), ZWN_VERSION_STRING);
  EXPECT_STREQ(zwn_version_string(), ZELM_VERSION);
  // Minor and patch take two decimal digits each: 1.2.3 would give 10000 + 200 + 3 = 10203.
  // Numbers compare in version order as long as both stay below 100.
  EXPECT_EQ(ZWN_VERSION_NUMBER,
            ZWN_VERSION_MAJOR * 10000 + ZWN_VERSION_MINOR * 100 + ZWN_VERSION_PATCH);
}

TEST(CApiHost, LayoutConstantsAreTheLibrarys) {
  // Pairs each font of the C interface with the C++ constant it must report. A font added to both
  // interfaces needs a row here to be checked.
  const struct {
    zwn_font font;
    float size;
  } fonts[] = {{ZWN_FONT_TITLE, zelmwhatsnew::kFontSize_Title},
               {ZWN_FONT_HEADER, zelmwhatsnew::kFontSize_Header},
               {ZWN_FONT_BUTTONS, zelmwhatsnew::kFontSize_Buttons},
               {ZWN_FONT_NORMAL, zelmwhatsnew::kFontSize_Normal},
               {ZWN_FONT_NORMAL_SMALL, zelmwhatsnew::kFontSize_NormalSmall},
               {ZWN_FONT_HOT_SPOT, zelmwhatsnew::kFontSize_HotSpot},
               {ZWN_FONT_HOT_SPOT_COPY, zelmwhatsnew::kFontSize_HotSpotCopy}};
  for (const auto& f : fonts) {
    // No expected size is negative, so a call that returned ZWN_OK without writing the size would
    // fail the comparison below.
    float size = -1;
    ASSERT_EQ(zwn_font_size(f.font, &size), ZWN_OK);
    EXPECT_EQ(size, f.size) << f.font;
  }
  // These two are compared with literal numbers, not with C++ constants, so a change of the layout
  // must be repeated here.
  EXPECT_EQ(zwn_tab_width(), 6);
  EXPECT_EQ(zwn_right_margin(), 26);
}

// Plays two starts of a host that share nothing but the saved entries: the first shows the news
// and copies its store out, the second loads the same file over the copy and must find nothing
// new.
TEST(CApiHost, TheSecondRunWithTheStoreShowsNothingNew) {
  ConfigureExampleHost();
  // Declared outside the inner block so that it outlives the first run's list, display and store,
  // which are all gone before the second run begins.
  capitest::MemoryStore saved = capitest::NewMemoryStore();
  {
    capitest::MemoryStore store = capitest::NewMemoryStore();
    const zwn_store callbacks = capitest::StoreOf(store.get());
    zwn_list* loaded = nullptr;
    ASSERT_EQ(zwn_list_load_file(kExample.data(), kExample.size(), &callbacks, &loaded), ZWN_OK);
    // Takes ownership of the raw handle only after the load is known to have succeeded. Being
    // declared after the store, the list is destroyed before the store its callbacks were made
    // from.
    capitest::List list(loaded);
    EXPECT_TRUE(AnythingNew(list.get(), kPanel));
    const capitest::Display display = capitest::Show(list.get(), kPanel);
    EXPECT_TRUE(Contains(capitest::TextOf(display.get()), "Smart auto-tagging"));
    EXPECT_GT(zwn_display_item_count(display.get()), 0u);
    // Until the next refresh the list still counts what it showed as new.
    EXPECT_TRUE(AnythingNew(list.get(), kPanel));
    // The refresh makes the list take in what the display recorded. Without it the list would go
    // on answering that there is news, and the next check would fail.
    ASSERT_EQ(zwn_list_refresh(list.get()), ZWN_OK);
    EXPECT_FALSE(AnythingNew(list.get(), kPanel));
    // The host saves the store's entries.
    for (const auto& [key, value] : capitest::EntriesOf(store.get())) {
      ASSERT_EQ(
          zwn_memory_store_set(saved.get(), key.data(), key.size(), value.data(), value.size()),
          ZWN_OK);
    }
  }
  // Showing the panel once leaves three entries in the store. A change in what a display records
  // changes this number.
  EXPECT_EQ(zwn_memory_store_count(saved.get()), 3u);
  const zwn_store callbacks = capitest::StoreOf(saved.get());
  // The second run loads from bytes where the first loaded by path; the content is the same, so
  // only the saved entries can change the answer.
  const capitest::List again = capitest::Load(capitest::ReadFile(kExample), &callbacks);
  EXPECT_FALSE(AnythingNew(again.get(), kPanel));
  const capitest::Display display = capitest::Show(again.get(), kPanel);
  // A panel without items still has text: it tells the user that they are caught up.
  EXPECT_EQ(zwn_display_item_count(display.get()), 0u);
  EXPECT_TRUE(Contains(capitest::TextOf(display.get()), "caught up"));
}

TEST(CApiHost, TheRatingPanelOffersItemsAndARatingRemovesThem) {
  ConfigureExampleHost();
  capitest::MemoryStore store = capitest::NewMemoryStore();
  const zwn_store callbacks = capitest::StoreOf(store.get());
  const capitest::List list = capitest::Load(capitest::ReadFile(kExample), &callbacks);
  // The display itself is freed at the end of this statement. The test needs only what showing the
  // items records, which the refresh then brings into the list, so that they can come up for
  // rating.
  capitest::Show(list.get(), 0);
  ASSERT_EQ(zwn_list_refresh(list.get()), ZWN_OK);
  int needed = 0;
  ASSERT_EQ(zwn_list_is_anything_needing_rating(list.get(), &needed), ZWN_OK);
  ASSERT_EQ(needed, 1);

  const capitest::Display rating = capitest::Show(list.get(), ZWN_FLAG_RATING_MODE);
  ASSERT_GT(zwn_display_item_count(rating.get()), 0u);
  // Rates every item the panel offers, using the key the display gives for it. The display stays
  // alive through the loop, since each pass reads its fields and its count again.
  for (std::size_t i = 0; i < zwn_display_item_count(rating.get()); ++i) {
    const std::string key = capitest::ItemField(rating.get(), i, ZWN_ITEM_KEY);
    EXPECT_FALSE(capitest::ItemField(rating.get(), i, ZWN_ITEM_NAME).empty());
    EXPECT_FALSE(capitest::ItemField(rating.get(), i, ZWN_ITEM_BETA_KEY).empty()) << key;
    ASSERT_EQ(zwn_list_mark_rated(list.get(), key.data(), key.size()), ZWN_OK) << key;
  }
  // No refresh stands between the ratings and this question: `zwn_list_mark_rated` takes effect on
  // the list at once.
  ASSERT_EQ(zwn_list_is_anything_needing_rating(list.get(), &needed), ZWN_OK);
  EXPECT_EQ(needed, 0);
  // `EntriesOf` returns a map by value, and indexing it with an absent key gives an empty string,
  // so a missing entry fails here too.
  EXPECT_TRUE(Contains(capitest::EntriesOf(store.get())["WhatsNew.AllSeenItems"], "-"));
}

TEST(CApiHost, ShownItemsCarryTheRatingQuestionOfTheFile) {
  // Each string is followed by its length in bytes, for example 12 for "Tags photos.". A text
  // changed here needs its number changed with it.
  ASSERT_EQ(
      zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, "Tagging", 7, "Tags photos.", 12,
                                       ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 1, 1),
      ZWN_OK);
  // One change that carries both a question and the salience that hides the feature's description
  // while rating. The two displays below differ only in the rating flag, so they show what each of
  // these does.
  const std::string text =
      zelmtest::ToStd(zelmtest::WhatsNewText({{.version = "25.2.0.0",
                                               .grouping = "ZELM-1",
                                               .story = "ZELM-11",
                                               .salience = "RatingHidesBetaFeatureDescription",
                                               .request = "How good are the tags?",
                                               .message = "Tags as you import"}},
                                             "25.1"));
  capitest::MemoryStore store = capitest::NewMemoryStore();
  const zwn_store callbacks = capitest::StoreOf(store.get());
  const capitest::List list = capitest::Load(text, &callbacks);
  const capitest::Display normal = capitest::Show(list.get(), 0);
  ASSERT_EQ(zwn_display_item_count(normal.get()), 1u);
  EXPECT_EQ(capitest::ItemField(normal.get(), 0, ZWN_ITEM_DESCRIPTION), "Tags photos.");
  // The file gives a question, but the item hands it out only in rating mode; the normal display
  // keeps the description and leaves the question empty.
  EXPECT_EQ(capitest::ItemField(normal.get(), 0, ZWN_ITEM_RATING_QUESTION), "");
  ASSERT_EQ(zwn_list_refresh(list.get()), ZWN_OK);
  const capitest::Display rating = capitest::Show(list.get(), ZWN_FLAG_RATING_MODE);
  ASSERT_EQ(zwn_display_item_count(rating.get()), 1u);
  EXPECT_EQ(capitest::ItemField(rating.get(), 0, ZWN_ITEM_KEY), "ZELM-1");
  EXPECT_EQ(capitest::ItemField(rating.get(), 0, ZWN_ITEM_BETA_KEY), "Tagging");
  EXPECT_EQ(capitest::ItemField(rating.get(), 0, ZWN_ITEM_NAME), "Tagging");
  // The reverse of the normal display: the salience empties the description, and the question
  // appears in the check below.
  EXPECT_EQ(capitest::ItemField(rating.get(), 0, ZWN_ITEM_DESCRIPTION), "");
  EXPECT_EQ(capitest::ItemField(rating.get(), 0, ZWN_ITEM_RATING_QUESTION),
            "How good are the tags?");
}

TEST(CApiHost, SettingsSwitchesAndTranslationsReachTheDisplay) {
  // The feature's key starts with LUM to match the issue key prefix set below, as do the grouping
  // and the story in the text.
  ASSERT_EQ(zwn_config_register_beta_feature("Tagging", 7, "LUM-1", 5, "Tagging", 7, "Tags.", 5,
                                             ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 1, 1),
            ZWN_OK);
  ASSERT_EQ(zwn_config_set_internal_features_allowed(1), ZWN_OK);
  ASSERT_EQ(zwn_config_set_client_version("26.1", 4), ZWN_OK);
  // An ASSERT inside a lambda leaves only the lambda, so a setting that fails is reported but the
  // rest of the test still runs. The lengths are measured here, which suits these keys and values
  // because none holds a zero byte.
  const auto set = [](const char* key, const char* value) {
    ASSERT_EQ(zwn_config_set_entry(key, std::strlen(key), value, std::strlen(value)), ZWN_OK);
  };
  set(ZWN_SETTING_ISSUE_LINK_BASE, "https://tracker.test");
  set(ZWN_SETTING_COMMIT_LINK_BASE, "https://code.test");
  set(ZWN_SETTING_ISSUE_KEY_PREFIX, "LUM");
  set(ZWN_SWITCH_SHOW_ALL_UNLOCK_CODES, ZWN_SWITCH_ON);
  // Id and text each come with their byte length: 43 for the id and 9 for "Mehr dazu". The 1 in
  // the call below is the number of translations in the array.
  const zwn_translation translations[] = {
      {"zelmwhatsnew/Feature/Item/ViewMore/ViewMore", 43, "Mehr dazu", 9}};
  ASSERT_EQ(zwn_config_set_translations(translations, 1), ZWN_OK);
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText({{.version = "26.1.0.0",
                                                                    .grouping = "LUM-1",
                                                                    .story = "LUM-11",
                                                                    .url = "https://forum.test/1",
                                                                    .sha = "0123456789abcdef",
                                                                    .message = "Tags"}},
                                                                  "26.0"));
  const capitest::List list = capitest::Load(text, nullptr);
  const capitest::Display display = capitest::Show(list.get(), 0);
  const std::string shown = capitest::TextOf(display.get());
  EXPECT_TRUE(Contains(shown, "Mehr dazu")) << shown;
  EXPECT_TRUE(Contains(shown, "(Tagging)")) << shown;
  std::vector<std::string> targets;
  // Runs that lead nowhere have an empty target, so what is collected is the link targets alone.
  for (const capitest::Run& run : capitest::RunsOf(display.get(), ZWN_UNIT_UTF8)) {
    if (!run.target.empty()) targets.push_back(run.target);
  }
  // An issue link is the configured base, then "/browse/", then the story key; a commit link is
  // its base, then "/commit/", then the full hash from the file. Either link would be missing from
  // the targets if its setting had not reached the display.
  EXPECT_NE(std::find(targets.begin(), targets.end(), "https://tracker.test/browse/LUM-11"),
            targets.end());
  EXPECT_NE(std::find(targets.begin(), targets.end(), "https://code.test/commit/0123456789abcdef"),
            targets.end());

  zwn_text* value = nullptr;
  ASSERT_EQ(zwn_config_get_entry(ZWN_SETTING_ISSUE_KEY_PREFIX,
                                 std::strlen(ZWN_SETTING_ISSUE_KEY_PREFIX), &value),
            ZWN_OK);
  // Owns the text from here on, so `value` can be reused for the second read after the reset
  // without losing the first one.
  const capitest::Text prefix(value);
  EXPECT_STREQ(zwn_text_data(prefix.get(), nullptr), "LUM");

  ASSERT_EQ(zwn_config_reset(), ZWN_OK);
  ASSERT_EQ(zwn_config_get_entry(ZWN_SETTING_ISSUE_KEY_PREFIX,
                                 std::strlen(ZWN_SETTING_ISSUE_KEY_PREFIX), &value),
            ZWN_OK);
  const capitest::Text cleared(value);
  // An entry that was cleared is not an error: the read returns ZWN_OK with an empty text, not
  // ZWN_ERROR_NOT_FOUND.
  EXPECT_STREQ(zwn_text_data(cleared.get(), nullptr), "");
}

// The client's platform decides which platform-bound lines the platform
// filter keeps, read again at each display.
TEST(CApiHost, TheClientPlatformDecidesWhatThePlatformFilterKeeps) {
  // Two lines bound to a platform and one bound to none. The last must survive the filter in every
  // case, which shows that the filter drops lines by their platform and not the whole text.
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2",
        .grouping = "MISC",
        .story = "ZELM-11",
        .platform = "Win",
        .message = "On Windows"},
       {.version = "25.2",
        .grouping = "MISC",
        .story = "ZELM-12",
        .platform = "Mac",
        .message = "On the Mac"},
       {.version = "25.2", .grouping = "MISC", .story = "ZELM-13", .message = "Everywhere"}},
      "25.1"));
  // Letter case does not matter ("MAC") and other spellings count ("win32"). An empty platform is
  // treated as Windows, while Linux matches neither bound line and keeps only the unbound one.
  const struct {
    const char* platform;
    bool windows;
    bool mac;
  } cases[] = {{"macOS", false, true}, {"Windows", true, false}, {"MAC", false, true},
               {"", true, false},      {"Linux", false, false},  {"win32", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("platform \"") + c.platform + "\"");
    ASSERT_EQ(zwn_config_set_client_platform(c.platform, std::strlen(c.platform)), ZWN_OK);
    const capitest::List list = capitest::Load(text, nullptr);
    // The temporary display lives until the end of the full expression, so the raw pointer from
    // `get()` is still valid while `TextOf` copies the text out.
    const std::string shown =
        capitest::TextOf(capitest::Show(list.get(), ZWN_FLAG_PLATFORM_FILTER).get());
    EXPECT_EQ(Contains(shown, "On Windows"), c.windows) << shown;
    EXPECT_EQ(Contains(shown, "On the Mac"), c.mac) << shown;
    EXPECT_TRUE(Contains(shown, "Everywhere")) << shown;
    // Without the filter every line shows on every platform.
    const std::string all = capitest::TextOf(capitest::Show(list.get(), 0).get());
    EXPECT_TRUE(Contains(all, "On Windows") && Contains(all, "On the Mac")) << all;
  }
}

TEST(CApiHost, FeatureSwitchesDecideWhatIsShown) {
  // Registered with both switches off, so the only change in the text belongs to a feature that
  // cannot be shown yet.
  ASSERT_EQ(zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, "Tagging", 7, "Tags.", 5,
                                             ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 0, 0),
            ZWN_OK);
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2.0.0", .grouping = "ZELM-1", .story = "ZELM-11", .message = "Tags"}},
      "25.1"));
  const capitest::List list = capitest::Load(text, nullptr);
  EXPECT_FALSE(AnythingNew(list.get(), 0));
  // Making the feature available is enough for its change to count as news, although it was
  // registered as not enabled. The list already loaded picks this up without a reload or a
  // refresh.
  ASSERT_EQ(zwn_config_set_feature_available("Tagging", 7, 1), ZWN_OK);
  EXPECT_TRUE(AnythingNew(list.get(), 0));
  ASSERT_EQ(zwn_config_clear_beta_features(), ZWN_OK);
  // The key was known until the registry was cleared. Switching an unregistered feature reports an
  // error and does not quietly create an entry.
  EXPECT_EQ(zwn_config_set_feature_enabled("Tagging", 7, 1), ZWN_ERROR_NOT_FOUND);
}

// The C registry takes what the C++ one takes, and the display then shows
// the same: registering through either gives the same text.
TEST(CApiHost, TheRegistryTakesEveryValueAndKeyTheCppInterfaceTakes) {
  // Visibility and stage are plain ints so that the table can hold numbers that have no
  // enumerator, such as -7 or 4.
  struct Case {
    const char* name;
    std::string key;
    int visibility;
    int stage;
  } cases[] = {
      {"hidden by default", "Tagging", 1, 0},
      {"a visibility of no name", "Tagging", 2, 0},
      {"a negative visibility", "Tagging", -7, 1},
      {"in development", "Tagging", 0, 2},
      {"a stage of no name", "Tagging", 0, 4},
      {"a negative stage", "Tagging", 0, -1},
      {"the empty key", "", 0, 0},
  };
  const std::string text = zelmtest::ToStd(zelmtest::WhatsNewText(
      {{.version = "25.2.0.0", .grouping = "ZELM-1", .story = "ZELM-11", .message = "Tags"},
       {.version = "25.2.0.0", .grouping = "MISC", .story = "ZELM-12", .message = "Faster"}},
      "25.1"));
  // Loads a new list on each call, so the text depends on the registry as it stands at that moment
  // and not on what an earlier list had read.
  const auto shown = [&text] {
    const capitest::List list = capitest::Load(text, nullptr);
    return capitest::TextOf(capitest::Show(list.get(), 0).get());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zelmtest::ResetStandIns();
    ASSERT_EQ(zwn_config_register_beta_feature(
                  c.key.data(), c.key.size(), "ZELM-1", 6, "Tagging", 7, "Tags.", 5,
                  static_cast<zwn_visibility>(c.visibility), static_cast<zwn_stage>(c.stage), 1, 1),
              ZWN_OK)
        << zwn_last_error();
    const auto& registry = zelm::feature::GetConstBetaFeatureMap();
    // Must be an ASSERT: `at` below throws when the key is absent. The checks after it show that
    // the numbers arrive unchanged, even those without a name.
    ASSERT_EQ(registry.count(c.key), 1u);
    EXPECT_EQ(registry.at(c.key).GetVisibility(), c.visibility);
    EXPECT_EQ(registry.at(c.key).GetStage(), c.stage);
    EXPECT_EQ(zwn_config_set_feature_enabled(c.key.data(), c.key.size(), 1), ZWN_OK);
    // Taken before the reset, while the feature is still the one registered through C. The same
    // text is then built from the C++ registration and compared with it.
    const std::string throughC = shown();
    zelmtest::ResetStandIns();
    // The same feature with the same values. The C++ side takes name and description as UTF-16
    // where the C call took bytes with a length, so equal texts also show that the conversion
    // agrees.
    zelm::config::RegisterBetaFeature(
        c.key,
        zelm::feature::BetaFeature(
            "ZELM-1", u"Tagging", u"Tags.",
            static_cast<zelm::feature::VisibilityInAllClientApps>(c.visibility),
            static_cast<zelm::feature::FeatureStage>(c.stage)),
        true, true);
    EXPECT_EQ(throughC, shown());
  }
  // What the values mean to the display.
  zelmtest::ResetStandIns();
  ASSERT_EQ(
      zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, "Tagging", 7, "Tags.", 5,
                                       ZWN_VISIBILITY_DEFAULT, static_cast<zwn_stage>(4), 1, 1),
      ZWN_OK);
  const std::string unnamedStage = shown();
  // The name is followed directly by the line's end; a status label after the name would break
  // this match.
  EXPECT_TRUE(Contains(unnamedStage, "Tagging\n")) << "no status label: " << unnamedStage;
  // Registers the same key again without a reset in between. This returns ZWN_OK and the later
  // values count: the feature just shown is now hidden. The change's own message is "Tags", so it
  // cannot satisfy the search for "Tagging".
  ASSERT_EQ(
      zwn_config_register_beta_feature("Tagging", 7, "ZELM-1", 6, "Tagging", 7, "Tags.", 5,
                                       static_cast<zwn_visibility>(1), ZWN_STAGE_PUBLIC_BETA, 1, 1),
      ZWN_OK);
  EXPECT_FALSE(Contains(shown(), "Tagging")) << "hidden by default";
}

TEST(CApiHost, TheMemoryStoreKeepsEntriesInKeyOrder) {
  capitest::MemoryStore store = capitest::NewMemoryStore();
  ASSERT_EQ(zwn_memory_store_set(store.get(), "b", 1, "2", 1), ZWN_OK);
  ASSERT_EQ(zwn_memory_store_set(store.get(), "a", 1, "1", 1), ZWN_OK);
  ASSERT_EQ(zwn_memory_store_set(store.get(), "\xC3\xA9", 2, "3", 1), ZWN_OK);
  // Replaces the value of an existing key, so the count stays at 3 after four sets. The new value
  // has a zero byte in the middle: 3 + 1 + 4 = 8 bytes.
  ASSERT_EQ(zwn_memory_store_set(store.get(), "b", 1, "two\0zero", 8), ZWN_OK);
  ASSERT_EQ(zwn_memory_store_count(store.get()), 3u);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < 3; ++i) {
    const char* key = nullptr;
    const char* value = nullptr;
    std::size_t keyLength = 0;
    std::size_t valueLength = 0;
    ASSERT_EQ(zwn_memory_store_entry(store.get(), i, &key, &keyLength, &value, &valueLength),
              ZWN_OK);
    // Copied by pointer and length, so that the keys collected do not depend on the store's
    // memory.
    keys.emplace_back(key, keyLength);
  }
  // The entries were set as b, a and then the two-byte key, but come back sorted. That key begins
  // with byte C3, which is above the ASCII letters, so it is last.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "\xC3\xA9"}));
  const char* value = nullptr;
  std::size_t length = 0;
  ASSERT_EQ(zwn_memory_store_get(store.get(), "b", 1, &value, &length), ZWN_OK);
  // Both sides are built with a length; from the pointer alone the strings would end at the zero
  // byte and compare only "two".
  EXPECT_EQ(std::string(value, length), std::string("two\0zero", 8));
  ASSERT_EQ(zwn_memory_store_clear(store.get()), ZWN_OK);
  EXPECT_EQ(zwn_memory_store_count(store.get()), 0u);
}

TEST(CApiHost, ALoadFromAFileIsALoadOfItsBytes) {
  ConfigureExampleHost();
  // The reference text comes from the same file read into memory, with no separator and no seeded
  // entries. The load by path below also starts from an empty store, so the two displays may
  // differ only in how the bytes were read.
  const capitest::CppDisplay fromBytes =
      capitest::CDisplays(capitest::ReadFile(kExample), {kPanel}, "", {});
  capitest::MemoryStore store = capitest::NewMemoryStore();
  const zwn_store callbacks = capitest::StoreOf(store.get());
  zwn_list* loaded = nullptr;
  ASSERT_EQ(zwn_list_load_file(kExample.data(), kExample.size(), &callbacks, &loaded), ZWN_OK);
  const capitest::List list(loaded);
  const capitest::Display display = capitest::Show(list.get(), kPanel);
  EXPECT_EQ(capitest::TextOf(display.get()), fromBytes.shown[0].text);
}

TEST(CApiHost, TheValidationCommandGivesItsLine) {
  // Both cases expect the call itself to return ZWN_OK. A file that cannot be read is told in the
  // line, whose ending then carries the result -2.
  struct Case {
    const char* name;
    std::string path;
    std::string ending;
  } cases[] = {
      {"the example", kExample, "\" finished"},
      {"a missing file", "/nonexistent/WhatsNew.csv", "\" with result: -2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zwn_text* line = nullptr;
    ASSERT_EQ(zwn_validate_file(c.path.data(), c.path.size(), &line), ZWN_OK) << zwn_last_error();
    const capitest::Text owned(line);
    std::size_t length = 0;
    // Built up to the first zero byte, while the same call writes the length separately. The
    // comparison that follows therefore shows that the length is right and that the line has no
    // zero byte inside.
    const std::string text(zwn_text_data(owned.get(), &length));
    EXPECT_EQ(text.size(), length);
    // Either beginning is accepted for either case; the ending checked last is what tells success
    // from failure.
    EXPECT_TRUE(text.starts_with("Reading What's New file at \"") ||
                text.starts_with("Failed to read What's New file at \""))
        << text;
    // The line names the full path, which on Windows has a drive.
    const std::u8string full = std::filesystem::absolute(c.path).u8string();
    EXPECT_TRUE(Contains(text, std::string(full.begin(), full.end()))) << text;
    EXPECT_TRUE(text.ends_with(c.ending)) << text;
  }
}

}  // namespace
