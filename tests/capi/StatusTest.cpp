// Every failure of the C interface: its status, its message for the calling
// thread, and outputs left empty; and the store callbacks that fail.
#include <gtest/gtest.h>
#include <utf8.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CApiSupport.h"
#include "TestSupport.h"

namespace {

using capitest::Display;
using capitest::List;

using capitest::FailingStore;
using capitest::RegisterTagging;

// Bound once at start-up and shared by the tests of this file that need a list with content.
const std::string& kText = capitest::TaggingText();

// Gives the address of a typed output pointer as the address of an untyped one, so that one field
// of Case can watch a list, a display, a text, runs or a string. The parameter is a reference, so
// the address is that of the test's own variable and shows what a later call wrote there.
template <typename T>
const void* const* Output(T*& pointer) {
  return reinterpret_cast<const void* const*>(&pointer);
}

// One failing call with what it must return. The call is held as a function rather than made while
// the table is built, because the loop first puts stale values in the outputs and only then runs
// it.
struct Case {
  const char* name;
  std::function<zwn_status()> call;
  zwn_status status;
  const char* message;                  // a part of the thread's message
  const void* const* output = nullptr;  // an output the failure leaves NULL
};

TEST(CApiStatus, EveryBadArgumentHasItsStatusAndMessage) {
  // The list and the display made here are valid, so a row that uses them fails for its one bad
  // argument and not for a missing handle.
  RegisterTagging();
  capitest::MemoryStore memory = capitest::NewMemoryStore();
  const zwn_store store = capitest::StoreOf(memory.get());
  List list = capitest::Load(kText, &store);
  Display display = capitest::Show(list.get(), 0);
  zwn_list* noList = nullptr;
  zwn_display* noDisplay = nullptr;
  zwn_text* noText = nullptr;
  const zwn_run* runs = nullptr;
  zwn_run_columns columns{};
  const char* value = nullptr;
  std::size_t count = 0;
  int answer = 0;
  float size = 0;
  // Has a get callback but no set, to show that a store with one of the two is refused.
  const zwn_store halfStore{store.get, nullptr, store.context};

  // The lambdas capture by reference, so they write to the same variables that the loop resets.
  // Messages print flags in decimal: 0x20 appears as 32 and 0x100 as 256. The results -2 and -21
  // are the negated Linux error numbers for a missing file and for a folder. Text arguments carry
  // byte lengths, so "/tmp/\xE9t\xE9.csv" counts 12: five for the folder, three for the name and
  // four for the extension. A new row needs its length counted the same way.
  const Case cases[] = {
      {"load without an output", [&] { return zwn_list_load("", 0, &store, nullptr); },
       ZWN_ERROR_INVALID_ARGUMENT, "list is NULL"},
      {"load of NULL text with a length",
       [&] { return zwn_list_load(nullptr, 3, &store, &noList); }, ZWN_ERROR_INVALID_ARGUMENT,
       "text is NULL with a length above 0", Output(noList)},
      {"load with one callback", [&] { return zwn_list_load("", 0, &halfStore, &noList); },
       ZWN_ERROR_INVALID_ARGUMENT, "get or set callback is NULL", Output(noList)},
      {"load of a missing file",
       [&] { return zwn_list_load_file("/nonexistent/WhatsNew.csv", 25, &store, &noList); },
       ZWN_ERROR_IO, "(result -2)", Output(noList)},
      {"load of a folder", [&] { return zwn_list_load_file("/", 1, &store, &noList); },
       ZWN_ERROR_IO, "(result -21)", Output(noList)},
      {"load with an option of no name",
       [&] { return zwn_list_load_with("", 0, &store, 0x2, &noList); }, ZWN_ERROR_INVALID_ARGUMENT,
       "load options 2", Output(noList)},
      {"commit of no list", [&] { return zwn_list_commit(nullptr); }, ZWN_ERROR_INVALID_ARGUMENT,
       "list is NULL"},
      {"load of an empty path", [&] { return zwn_list_load_file("", 0, &store, &noList); },
       ZWN_ERROR_INVALID_ARGUMENT, "the path is empty", Output(noList)},
      {"refresh of no list", [&] { return zwn_list_refresh(nullptr); }, ZWN_ERROR_INVALID_ARGUMENT,
       "list is NULL"},
      {"question without an answer",
       [&] { return zwn_list_is_anything_new(list.get(), 0, nullptr); }, ZWN_ERROR_INVALID_ARGUMENT,
       "answer is NULL"},
      {"question with a bit beyond the flags",
       [&] { return zwn_list_is_anything_new(list.get(), 0x20, &answer); },
       ZWN_ERROR_INVALID_ARGUMENT, "display flags 32"},
      {"display with a byte beyond the flags",
       [&] { return zwn_list_display(list.get(), 0x100, "", 0, &noDisplay); },
       ZWN_ERROR_INVALID_ARGUMENT, "display flags 256", Output(noDisplay)},
      {"display with a NULL separator of a length",
       [&] { return zwn_list_display(list.get(), 0, nullptr, 2, &noDisplay); },
       ZWN_ERROR_INVALID_ARGUMENT, "separator is NULL", Output(noDisplay)},
      {"rating of a key of no item", [&] { return zwn_list_mark_rated(list.get(), "ZELM-2", 6); },
       ZWN_ERROR_NOT_FOUND, "no item of the list has the key \"ZELM-2\""},
      {"rating of a key in another case",
       [&] { return zwn_list_mark_rated(list.get(), "zelm-1", 6); }, ZWN_ERROR_NOT_FOUND,
       "\"zelm-1\""},
      {"rating of a section", [&] { return zwn_list_mark_rated(list.get(), "misc", 4); },
       ZWN_ERROR_INVALID_ARGUMENT, "\"misc\" is a section"},
      {"rating of the unreviewed section",
       [&] { return zwn_list_mark_rated(list.get(), "Unreviewed", 10); },
       ZWN_ERROR_INVALID_ARGUMENT, "is a section"},
      {"runs in no unit",
       [&] { return zwn_display_runs(display.get(), static_cast<zwn_unit>(3), &runs, &count); },
       ZWN_ERROR_INVALID_ARGUMENT, "unit 3 is not a zwn_unit", Output(runs)},
      {"runs without a count",
       [&] { return zwn_display_runs(display.get(), ZWN_UNIT_UTF8, &runs, nullptr); },
       ZWN_ERROR_INVALID_ARGUMENT, "count is NULL", Output(runs)},
      {"an item past the end",
       [&] { return zwn_display_item(display.get(), 99, ZWN_ITEM_KEY, &value, &count); },
       ZWN_ERROR_INVALID_ARGUMENT, "no item 99", Output(value)},
      {"the span of an item past the end",
       [&] { return zwn_display_item_span(display.get(), 5, ZWN_UNIT_UTF8, &count, &count); },
       ZWN_ERROR_INVALID_ARGUMENT, "no item 5"},
      {"an item field beyond the fields",
       [&] {
         // A value past the item fields, forced through a cast as a C caller could pass it. The
         // item index 0 is valid, so the field alone is at fault.
         return zwn_display_item(display.get(), 0, static_cast<zwn_item_field>(5), &value, &count);
       },
       ZWN_ERROR_INVALID_ARGUMENT, "field 5", Output(value)},
      {"text of no display", [&] { return zwn_display_text_utf8(nullptr, &value, &count); },
       ZWN_ERROR_INVALID_ARGUMENT, "display is NULL", Output(value)},
      {"a font beyond the fonts", [&] { return zwn_font_size(static_cast<zwn_font>(7), &size); },
       ZWN_ERROR_INVALID_ARGUMENT, "font 7"},
      {"a feature key with a NUL",
       [&] {
         // The length 3 takes in the NUL in the middle; measured as a C string, the key would be
         // just "X". The octal escape ends at the Y, which is no digit. The message has to show
         // the NUL as \x00, since a raw one would cut the message short for a caller reading it as
         // a C string.
         return zwn_config_register_beta_feature("X\0Y", 3, "ZELM-9", 6, "X", 1, "", 0,
                                                 ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, 0,
                                                 0);
       },
       ZWN_ERROR_INVALID_ARGUMENT, "the feature key \"X\\x00Y\" holds a NUL"},
      {"switching a feature under a key with a NUL",
       [&] { return zwn_config_set_feature_available("X\0Y", 3, 1); }, ZWN_ERROR_INVALID_ARGUMENT,
       "holds a NUL"},
      {"switching a feature not registered, under bytes that are not UTF-8",
       [&] { return zwn_config_set_feature_enabled("\xFFK\xC3", 3, 1); }, ZWN_ERROR_NOT_FOUND,
       "registered under \"\\xFFK\\xC3\""},
      {"a path that is not UTF-8",
       [&] { return zwn_list_load_file("/tmp/\xE9t\xE9.csv", 12, &store, &noList); },
       ZWN_ERROR_INVALID_ARGUMENT, "the path \"/tmp/\\xE9t\\xE9.csv\" is not UTF-8",
       Output(noList)},
      {"a path that holds a NUL",
       [&] { return zwn_list_load_file("/tmp\0/x.csv", 11, &store, &noList); },
       ZWN_ERROR_INVALID_ARGUMENT, "the path \"/tmp\\x00/x.csv\" holds a NUL", Output(noList)},
      {"validation of a path that is not UTF-8",
       [&] { return zwn_validate_file("\xFF", 1, &noText); }, ZWN_ERROR_INVALID_ARGUMENT,
       "is not UTF-8", Output(noText)},
      {"columns in no unit",
       [&] { return zwn_display_run_columns(display.get(), static_cast<zwn_unit>(3), &columns); },
       ZWN_ERROR_INVALID_ARGUMENT, "unit 3 is not a zwn_unit", Output(columns.style)},
      {"columns without an output",
       [&] { return zwn_display_run_columns(display.get(), ZWN_UNIT_UTF8, nullptr); },
       ZWN_ERROR_INVALID_ARGUMENT, "columns is NULL"},
      {"columns of no display",
       [&] { return zwn_display_run_columns(nullptr, ZWN_UNIT_UTF8, &columns); },
       ZWN_ERROR_INVALID_ARGUMENT, "display is NULL", Output(columns.style)},
      {"switching a feature not registered",
       [&] { return zwn_config_set_feature_enabled("Nothing", 7, 1); }, ZWN_ERROR_NOT_FOUND,
       "no beta feature is registered under \"Nothing\""},
      {"translations NULL with a count", [&] { return zwn_config_set_translations(nullptr, 2); },
       ZWN_ERROR_INVALID_ARGUMENT, "translations is NULL"},
      {"a missing entry of the memory store",
       [&] { return zwn_memory_store_get(memory.get(), "none", 4, &value, &count); },
       ZWN_ERROR_NOT_FOUND, "no entry \"none\"", Output(value)},
      {"an entry of the memory store past the end",
       [&] { return zwn_memory_store_entry(memory.get(), 3, &value, &count, &value, &count); },
       ZWN_ERROR_INVALID_ARGUMENT, "no entry 3", Output(value)},
      {"validation of an empty path", [&] { return zwn_validate_file("", 0, &noText); },
       ZWN_ERROR_INVALID_ARGUMENT, "the path is empty", Output(noText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stale values that a failed call must clear.
    noList = reinterpret_cast<zwn_list*>(&answer);
    // The address of answer serves only as a value that is not NULL. The rows pass these variables
    // as outputs, by address, so the false handle is not used as a display.
    noDisplay = reinterpret_cast<zwn_display*>(&answer);
    noText = reinterpret_cast<zwn_text*>(&answer);
    runs = reinterpret_cast<const zwn_run*>(&answer);
    // Stands for the whole column struct: the rows about columns watch this one pointer.
    columns.style = &answer;
    // Had the outputs started as NULL, a call that never touched them would pass the check below.
    value = "stale";
    EXPECT_EQ(c.call(), c.status);
    // Copied at once, because a later call on this thread replaces the message, as the end of this
    // loop shows.
    const std::string message = zwn_last_error();
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // Some rows pass bytes that are not UTF-8, such as \xFF. The message must quote them as
    // escapes, so that a host can decode it as UTF-8 whatever the input was.
    EXPECT_TRUE(utf8::is_valid(message.begin(), message.end())) << message;
    // Rows without an output pointer to watch, such as a refresh of no list, leave this NULL.
    if (c.output != nullptr) {
      EXPECT_EQ(*c.output, nullptr);
    }
    // A good call on the same list after the bad one: the failure has left the list usable, and
    // the success empties the message. The next row therefore cannot pass on the message of the
    // row before it.
    ASSERT_EQ(zwn_list_is_anything_new(list.get(), 0, &answer), ZWN_OK);
    EXPECT_STREQ(zwn_last_error(), "") << "a call that succeeds leaves no message";
  }
}

TEST(CApiStatus, OutputsOfAFailedCallAreEmpty) {
  capitest::MemoryStore memory = capitest::NewMemoryStore();
  // The outputs start with values a successful lookup could have left, so the NULL and the 0 below
  // can come only from the failed call.
  const char* value = "stale";
  std::size_t length = 9;
  EXPECT_EQ(zwn_memory_store_get(memory.get(), "none", 4, &value, &length), ZWN_ERROR_NOT_FOUND);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(length, 0u);
  // Starts at 7, so the 0 below shows that the answer is cleared even when the handle is what the
  // call refuses.
  int answer = 7;
  EXPECT_EQ(zwn_list_is_anything_new(nullptr, 0, &answer), ZWN_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(answer, 0);
}

TEST(CApiStatus, EachThreadHasItsOwnMessage) {
  // The order matters: this thread fails first, the other thread fails after it, and only then is
  // this thread's message read. With one message for the process, the last check would find the
  // font message instead.
  EXPECT_EQ(zwn_list_refresh(nullptr), ZWN_ERROR_INVALID_ARGUMENT);
  std::string other;
  std::thread([&other] {
    float size = 0;
    zwn_font_size(static_cast<zwn_font>(9), &size);
    // Copied into a string while the thread still runs, since the message belongs to that thread.
    // The join makes the write complete before the check reads it.
    other = zwn_last_error();
  }).join();
  EXPECT_EQ(other, "font 9 is not a zwn_font");
  EXPECT_STREQ(zwn_last_error(), "list is NULL");
}

TEST(CApiStatus, StatusStringsNameEveryStatus) {
  EXPECT_STREQ(zwn_status_string(ZWN_OK), "success");
  EXPECT_STREQ(zwn_status_string(ZWN_ERROR_NOT_FOUND), "not found");
  EXPECT_STREQ(zwn_status_string(ZWN_ERROR_STORE), "store failure");
  // A number outside the enumeration gets a fixed text and not NULL, so a caller can print the
  // result without testing it.
  EXPECT_STREQ(zwn_status_string(static_cast<zwn_status>(42)), "unknown status");
}

TEST(CApiStatus, FreeCallsAcceptNull) {
  // There is nothing to compare here: the test passes if the four calls return. Hosts can thus
  // free a handle that a failed call left NULL without checking it first.
  zwn_list_free(nullptr);
  zwn_display_free(nullptr);
  zwn_memory_store_free(nullptr);
  zwn_text_free(nullptr);
}

TEST(CApiStatus, ANullTextReadsAsEmpty) {
  std::size_t length = 7;
  // The data pointer is an empty C string rather than NULL, and the length is overwritten with 0,
  // so a host can read either one.
  const char* data = zwn_text_data(nullptr, &length);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(data, "");
  EXPECT_EQ(length, 0u);
  // The length output is optional here, unlike the count of zwn_display_runs, whose absence is an
  // error.
  EXPECT_STREQ(zwn_text_data(nullptr, nullptr), "");
}

// Every call that takes a handle, given NULL for it: the message names the
// argument as the header does, so that a host sees which of its values was
// missing.
TEST(CApiStatus, ANullHandleIsNamedInTheMessage) {
  zwn_list* noList = nullptr;
  // Also the output of the zwn_list_display row. That call fails and leaves it NULL, so the rows
  // after it still pass a NULL display.
  zwn_display* noDisplay = nullptr;
  zwn_memory_store* noStore = nullptr;
  zwn_store callbacks{};
  const char* value = nullptr;
  const zwn_run* runs = nullptr;
  const std::uint16_t* text16 = nullptr;
  zwn_run_columns columns{};
  std::size_t size = 0;
  int answer = 0;
  struct NullCase {
    const char* call;
    std::function<zwn_status()> run;
    // The parameter's name. It makes up the whole expected message together with " is NULL", and
    // the loop compares for equality, not for a part as in the first table. In the load rows both
    // the store and the output are NULL, and the message names the output, because a load without
    // a store is allowed. The path "/x" shows that the output is checked before a missing file is
    // reported.
    const char* argument;
  } cases[] = {
      {"zwn_list_refresh", [&] { return zwn_list_refresh(noList); }, "list"},
      {"zwn_list_is_anything_new", [&] { return zwn_list_is_anything_new(noList, 0, &answer); },
       "list"},
      {"zwn_list_is_anything_needing_rating",
       [&] { return zwn_list_is_anything_needing_rating(noList, &answer); }, "list"},
      {"zwn_list_mark_rated", [&] { return zwn_list_mark_rated(noList, "ZELM-1", 6); }, "list"},
      {"zwn_list_display", [&] { return zwn_list_display(noList, 0, "", 0, &noDisplay); }, "list"},
      {"zwn_display_text_utf8", [&] { return zwn_display_text_utf8(noDisplay, &value, &size); },
       "display"},
      {"zwn_display_text_utf16", [&] { return zwn_display_text_utf16(noDisplay, &text16, &size); },
       "display"},
      {"zwn_display_runs", [&] { return zwn_display_runs(noDisplay, ZWN_UNIT_UTF8, &runs, &size); },
       "display"},
      {"zwn_display_run_columns",
       [&] { return zwn_display_run_columns(noDisplay, ZWN_UNIT_UTF16, &columns); }, "display"},
      {"zwn_display_strings", [&] { return zwn_display_strings(noDisplay, &value, &size); },
       "display"},
      {"zwn_display_item",
       [&] { return zwn_display_item(noDisplay, 0, ZWN_ITEM_KEY, &value, &size); }, "display"},
      {"zwn_display_item_span",
       [&] { return zwn_display_item_span(noDisplay, 0, ZWN_UNIT_UTF8, &size, &size); }, "display"},
      {"zwn_memory_store_new", [&] { return zwn_memory_store_new(nullptr); }, "store"},
      {"zwn_memory_store_as_store", [&] { return zwn_memory_store_as_store(noStore, &callbacks); },
       "store"},
      {"zwn_memory_store_set", [&] { return zwn_memory_store_set(noStore, "k", 1, "v", 1); },
       "store"},
      {"zwn_memory_store_get", [&] { return zwn_memory_store_get(noStore, "k", 1, &value, &size); },
       "store"},
      {"zwn_memory_store_entry",
       [&] { return zwn_memory_store_entry(noStore, 0, &value, &size, &value, &size); }, "store"},
      {"zwn_memory_store_clear", [&] { return zwn_memory_store_clear(noStore); }, "store"},
      {"zwn_list_load", [&] { return zwn_list_load("", 0, nullptr, nullptr); }, "list"},
      {"zwn_list_load_file", [&] { return zwn_list_load_file("/x", 2, nullptr, nullptr); }, "list"},
      {"zwn_config_get_entry", [&] { return zwn_config_get_entry("k", 1, nullptr); }, "value"},
      {"zwn_validate_file", [&] { return zwn_validate_file("/x", 2, nullptr); }, "line"},
  };
  for (const NullCase& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.run(), ZWN_ERROR_INVALID_ARGUMENT);
    // Equality also catches a message that names the right argument but adds something to it.
    EXPECT_EQ(std::string(zwn_last_error()), std::string(c.argument) + " is NULL");
  }
}

TEST(CApiStatus, AFailingGetFailsTheLoadAndTheRefresh) {
  FailingStore store;
  // The key whose lookup fails. The name has to match a key the load reads, or the load would
  // succeed.
  store.failOn = "WhatsNew.AllVersionSeenWhatsNew";
  // A status outside the named ones. The caller still gets ZWN_ERROR_STORE, and the callback's own
  // number appears only in the message, so a store may return codes of its own.
  store.failure = static_cast<zwn_status>(77);
  const zwn_store callbacks = store.Callbacks();
  zwn_list* list = nullptr;
  EXPECT_EQ(zwn_list_load(kText.data(), kText.size(), &callbacks, &list), ZWN_ERROR_STORE);
  EXPECT_EQ(list, nullptr);
  EXPECT_STREQ(zwn_last_error(),
               "the store's get callback returned 77 for \"WhatsNew.AllVersionSeenWhatsNew\"");

  // The callbacks work on this same object, so changing failOn alters how the store behaves for
  // later calls, with no new callbacks needed. Cleared, it lets the load through; set again, it
  // makes the refresh fail on another key.
  store.failOn.clear();
  List loaded = capitest::Load(kText, &callbacks);
  store.failOn = "WhatsNew.AllSeenItems";
  EXPECT_EQ(zwn_list_refresh(loaded.get()), ZWN_ERROR_STORE);
  EXPECT_NE(std::string(zwn_last_error()).find("WhatsNew.AllSeenItems"), std::string::npos);
}

TEST(CApiStatus, AGetThatGivesNullWithALengthFails) {
  // Lambdas without captures convert to the plain function pointers the struct holds, so the
  // context can stay NULL.
  const zwn_store callbacks{[](void*, const char*, size_t, const char** value, size_t* length) {
                              *value = nullptr;
                              *length = 4;
                              // The callback reports success while its outputs contradict each
                              // other, a NULL value of 4 bytes. The library has to look at the
                              // outputs and not just at the status.
                              return ZWN_OK;
                            },
                            [](void*, const char*, size_t, const char*, size_t) { return ZWN_OK; },
                            nullptr};
  zwn_list* list = nullptr;
  // The text is empty, yet the load fails: the store is read whatever the list holds.
  EXPECT_EQ(zwn_list_load("", 0, &callbacks, &list), ZWN_ERROR_STORE);
  EXPECT_NE(std::string(zwn_last_error()).find("NULL with a length"), std::string::npos);
}

// Showing a list writes three entries, and the first write that fails ends the call. Writes made
// before it stay in the store. When the second key fails, for example, the store holds
// WhatsNew.AllSeenItems and nothing else.
TEST(CApiStatus, AFailingSetFailsTheDisplayAfterTheWritesBeforeIt) {
  struct WriteCase {
    const char* failOn;
    // The keys the store must hold afterwards. The empty list in the first row also shows that
    // loading alone writes nothing.
    std::vector<std::string> written;
  } cases[] = {
      {"WhatsNew.AllSeenItems", {}},
      {"WhatsNew.LastVersionSeenWhatsNew", {"WhatsNew.AllSeenItems"}},
      {"WhatsNew.AllVersionSeenWhatsNew",
       {"WhatsNew.AllSeenItems", "WhatsNew.LastVersionSeenWhatsNew"}},
  };
  RegisterTagging();
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.failOn);
    // A new store for each row, so that no entry of an earlier row counts as written.
    FailingStore store;
    const zwn_store callbacks = store.Callbacks();
    List list = capitest::Load(kText, &callbacks);
    // Set after the load, because failOn makes lookups of the key fail too, and the load would
    // then stop before there is a list to show.
    store.failOn = c.failOn;
    // Not NULL, so that the check below proves the failed call cleared it.
    zwn_display* display = reinterpret_cast<zwn_display*>(&store);
    EXPECT_EQ(zwn_list_display(list.get(), 0, "", 0, &display), ZWN_ERROR_STORE);
    EXPECT_EQ(display, nullptr);
    // The 4 is the status this store returns when a test sets no failure of its own.
    EXPECT_EQ(zwn_last_error(),
              "the store's set callback returned 4 for \"" + std::string(c.failOn) + "\"");
    std::vector<std::string> written;
    for (const auto& [key, value] : store.values) written.push_back(key);
    EXPECT_EQ(written, c.written);
  }
}

TEST(CApiStatus, AFailingSetOfARatingKeepsTheRatingInTheList) {
  RegisterTagging();
  FailingStore store;
  const zwn_store callbacks = store.Callbacks();
  List list = capitest::Load(kText, &callbacks);
  // The display itself is not kept; the call is made for what it records in the store, which the
  // refresh then reads back.
  capitest::Show(list.get(), 0);
  ASSERT_EQ(zwn_list_refresh(list.get()), ZWN_OK);
  int needed = 0;
  ASSERT_EQ(zwn_list_is_anything_needing_rating(list.get(), &needed), ZWN_OK);
  // The starting point the test needs: if nothing asked for a rating here, the 0 at the end would
  // prove nothing.
  ASSERT_EQ(needed, 1);

  // Set only now, since the display above writes this same key and has to succeed.
  store.failOn = "WhatsNew.AllSeenItems";
  const std::string before = store.values["WhatsNew.AllSeenItems"];
  EXPECT_EQ(zwn_list_mark_rated(list.get(), "ZELM-1", 6), ZWN_ERROR_STORE);
  // The rating did not reach the store.
  EXPECT_EQ(store.values["WhatsNew.AllSeenItems"], before);
  ASSERT_EQ(zwn_list_is_anything_needing_rating(list.get(), &needed), ZWN_OK);
  // The list in memory counts the item as rated although the call reported a failure, so the user
  // is not asked again while this list is in use. The store still has the old value.
  EXPECT_EQ(needed, 0);
}

TEST(CApiStatus, ARatingOfAKeyOfNoItemWritesNothing) {
  FailingStore store;
  const zwn_store callbacks = store.Callbacks();
  List list = capitest::Load(kText, &callbacks);
  // Drops what loading recorded, so that an entry found at the end must come from the rating
  // calls.
  store.calls.clear();
  EXPECT_EQ(zwn_list_mark_rated(list.get(), "ZELM-404", 8), ZWN_ERROR_NOT_FOUND);
  // A section fails with another status than an unknown key, and both are refused before the store
  // is called.
  EXPECT_EQ(zwn_list_mark_rated(list.get(), "BUGFIX", 6), ZWN_ERROR_INVALID_ARGUMENT);
  EXPECT_TRUE(store.calls.empty());
}

}  // namespace
