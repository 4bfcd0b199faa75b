// Running out of memory inside any call of the C interface gives
// ZWN_ERROR_NO_MEMORY, leaves the outputs empty and leaks nothing (the ASan
// build checks leaks): this program's operator new fails the Nth allocation
// of the calling thread, for every N that a call makes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "CApiSupport.h"
#include "TestSupport.h"

namespace {

// Allocations of this thread still to succeed; the next one after fails
// once. Negative: none fails.
thread_local long allocationsBeforeFailure = -1;
// Blocks allocated and not yet freed, by every thread.
std::atomic<long> liveBlocks{0};

void* Allocate(std::size_t size) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  ++liveBlocks;
  return block;
}

void Free(void* block) noexcept {
  if (block != nullptr) --liveBlocks;
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }

namespace {

const std::string kExample = std::string(ZELM_EXAMPLES_DIR) + "/WhatsNew.csv";

// Calls the operation with its Nth allocation failing, for N = 0, 1, ...
// until it succeeds; each failure must be ZWN_ERROR_NO_MEMORY. cleanup frees
// what a successful call made, prepare makes what the call needs before the
// allocations count. absorbed: a failed allocation may leave the call a
// success, as in the validation command, which logs a failed parse and
// writes no line. Returns the number of allocations the call makes.
long FailEachAllocation(
    const char* name, const std::function<zwn_status()>& operation,
    const std::function<void()>& cleanup, bool absorbed = false,
    const std::function<void()>& prepare = [] {}) {
  for (long n = 0; n < 1000000; ++n) {
    prepare();
    allocationsBeforeFailure = n;
    const zwn_status status = operation();
    const bool failed = allocationsBeforeFailure == -1;
    allocationsBeforeFailure = -1;
    if (status == ZWN_OK) {
      EXPECT_TRUE(absorbed || !failed)
          << name << ": allocation " << n << " failed and the call succeeded";
      cleanup();
      if (!failed) return n;
      continue;
    }
    EXPECT_EQ(status, ZWN_ERROR_NO_MEMORY)
        << name << ", allocation " << n << ": " << zwn_last_error();
    if (status != ZWN_ERROR_NO_MEMORY) return n;
  }
  ADD_FAILURE() << name << " never succeeded";
  return 0;
}

class CApiAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    capitest::ApplyProfile(
        capitest::ReadFile(std::string(ZELM_EXAMPLES_DIR) + "/profiles/internal.json"));
    text = capitest::ReadFile(kExample);
    memory = capitest::NewMemoryStore();
    store = capitest::StoreOf(memory.get());
  }

  std::string text;
  capitest::MemoryStore memory;
  zwn_store store{};
};

// A DLL's operator new is bound when it is linked: the replacement in this
// program serves the program alone, so no failure reaches the library.
constexpr const char* kNoReplacementInTheDll =
    "Windows: a replaced operator new does not reach the DLL's allocations";

// Every handle gives back what it took once it is freed: after a first
// round, which fills what the library keeps for the process (its caches,
// the thread's message), each round of a host's calls ends where it began.
TEST_F(CApiAllocation, FreedHandlesGiveEveryBlockBack) {
  if (zelmtest::kWindows) GTEST_SKIP() << kNoReplacementInTheDll;
  const auto round = [&] {
    zwn_list* list = nullptr;
    ASSERT_EQ(zwn_list_load(text.data(), text.size(), &store, &list), ZWN_OK);
    zwn_display* display = nullptr;
    ASSERT_EQ(zwn_list_display(list, ZWN_FLAG_PLATFORM_FILTER, "--", 2, &display), ZWN_OK);
    const zwn_run* runs = nullptr;
    std::size_t count = 0;
    for (const zwn_unit unit : {ZWN_UNIT_UTF8, ZWN_UNIT_UTF16, ZWN_UNIT_CODE_POINTS}) {
      ASSERT_EQ(zwn_display_runs(display, unit, &runs, &count), ZWN_OK);
    }
    zwn_text* value = nullptr;
    ASSERT_EQ(zwn_config_get_entry("WhatsNew.AllSeenItems", 21, &value), ZWN_OK);
    zwn_text_free(value);
    zwn_display_free(display);
    zwn_list_free(list);
    // A call refused for its NULL output keeps nothing of its work.
    EXPECT_EQ(zwn_memory_store_new(nullptr), ZWN_ERROR_INVALID_ARGUMENT);
  };
  round();
  const long before = liveBlocks;
  for (int i = 0; i < 3; ++i) round();
  EXPECT_EQ(liveBlocks - before, 0) << "blocks left behind by three rounds";
}

TEST_F(CApiAllocation, LoadingFailsCleanly) {
  if (zelmtest::kWindows) GTEST_SKIP() << kNoReplacementInTheDll;
  zwn_list* list = nullptr;
  const long failures = FailEachAllocation(
      "zwn_list_load",
      [&] {
        const zwn_status status = zwn_list_load(text.data(), text.size(), &store, &list);
        if (status != ZWN_OK) {
          EXPECT_EQ(list, nullptr);
        }
        return status;
      },
      [&] { zwn_list_free(list); });
  EXPECT_GT(failures, 100);
  FailEachAllocation(
      "zwn_list_load_file",
      [&] { return zwn_list_load_file(kExample.data(), kExample.size(), &store, &list); },
      [&] { zwn_list_free(list); });
}

TEST_F(CApiAllocation, DisplayingAndReadingOutFailCleanly) {
  if (zelmtest::kWindows) GTEST_SKIP() << kNoReplacementInTheDll;
  const capitest::List list = capitest::Load(text, &store);
  const std::string expected = capitest::TextOf(capitest::Show(list.get(), 0).get());
  zwn_display* display = nullptr;
  const long failures = FailEachAllocation(
      "zwn_list_display",
      [&] {
        const zwn_status status = zwn_list_display(list.get(), 0, "--", 2, &display);
        if (status != ZWN_OK) {
          EXPECT_EQ(display, nullptr);
        }
        return status;
      },
      [&] { zwn_display_free(display); });
  EXPECT_GT(failures, 100);

  for (const zwn_unit unit : {ZWN_UNIT_UTF8, ZWN_UNIT_UTF16, ZWN_UNIT_CODE_POINTS}) {
    capitest::Display shown;
    FailEachAllocation(
        "zwn_display_runs",
        [&] {
          const zwn_run* runs = nullptr;
          std::size_t count = 0;
          return zwn_display_runs(shown.get(), unit, &runs, &count);
        },
        [] {}, false, [&] { shown = capitest::Show(list.get(), 0); });
    // A failed call leaves the display whole: asking again works.
    EXPECT_FALSE(capitest::RunsOf(shown.get(), unit).empty());
  }
  capitest::Display spans;
  FailEachAllocation(
      "zwn_display_item_span",
      [&] {
        std::size_t start = 0;
        std::size_t length = 0;
        return zwn_display_item_span(spans.get(), 0, ZWN_UNIT_CODE_POINTS, &start, &length);
      },
      [] {}, false, [&] { spans = capitest::Show(list.get(), 0); });
  FailEachAllocation(
      "zwn_display_strings",
      [&] {
        const char* block = nullptr;
        std::size_t size = 0;
        return zwn_display_strings(spans.get(), &block, &size);
      },
      [] {}, false, [&] { spans = capitest::Show(list.get(), 0); });
  capitest::Display shown;
  FailEachAllocation(
      "zwn_display_text_utf8",
      [&] {
        const char* text8 = nullptr;
        std::size_t length = 0;
        return zwn_display_text_utf8(shown.get(), &text8, &length);
      },
      [] {}, false, [&] { shown = capitest::Show(list.get(), 0); });
  EXPECT_EQ(capitest::TextOf(shown.get()), expected);
}

TEST_F(CApiAllocation, RatingRefreshingAndTheStoreFailCleanly) {
  const capitest::List list = capitest::Load(text, &store);
  capitest::Show(list.get(), 0);
  FailEachAllocation(
      "zwn_list_refresh", [&] { return zwn_list_refresh(list.get()); }, [] {});
  FailEachAllocation(
      "zwn_list_mark_rated", [&] { return zwn_list_mark_rated(list.get(), "ZELM-2101", 9); },
      [] {});
  const std::string value(100, 'v');
  FailEachAllocation(
      "zwn_memory_store_set",
      [&] { return zwn_memory_store_set(memory.get(), "key", 3, value.data(), value.size()); },
      [] {});
  zwn_memory_store* other = nullptr;
  FailEachAllocation(
      "zwn_memory_store_new", [&] { return zwn_memory_store_new(&other); },
      [&] { zwn_memory_store_free(other); });
}

TEST_F(CApiAllocation, ConfigurationAndValidationFailCleanly) {
  const std::string name(40, 'n');
  FailEachAllocation(
      "zwn_config_register_beta_feature",
      [&] {
        return zwn_config_register_beta_feature("Feature", 7, "ZELM-9", 6, name.data(), name.size(),
                                                name.data(), name.size(), ZWN_VISIBILITY_DEFAULT,
                                                ZWN_STAGE_PUBLIC_BETA, 1, 1);
      },
      [] {});
  const zwn_translation translation{"zelmwhatsnew/Feature/Item/ViewMore/ViewMore", 43, name.data(),
                                    name.size()};
  FailEachAllocation(
      "zwn_config_set_translations", [&] { return zwn_config_set_translations(&translation, 1); },
      [] {});
  zwn_text* line = nullptr;
  // The first call runs the initializer pass, which would not run again
  // after a failure; the command's own allocations are what is tried here.
  ASSERT_EQ(zwn_validate_file(kExample.data(), kExample.size(), &line), ZWN_OK);
  zwn_text_free(line);
  FailEachAllocation(
      "zwn_validate_file",
      [&] { return zwn_validate_file(kExample.data(), kExample.size(), &line); },
      [&] { zwn_text_free(line); }, /*absorbed=*/true);
}

}  // namespace
