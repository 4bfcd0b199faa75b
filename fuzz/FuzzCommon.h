// What the fuzz targets share: a reader that takes values off the front of
// the input, the check of style runs, an in-memory store, the reset of the platform stand-ins, and
// the check that turns a broken invariant into a crash that libFuzzer (or
// the replay program) reports with the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "zelmappsupport/HostConfig.h"
#include "zelmcore/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"
#include "zelmwhatsnew/Types.h"

// Aborts when the condition is false, naming it with its place in the source.
#define ZELM_FUZZ_CHECK(condition)                                      \
  do {                                                                  \
    if (!(condition)) ::zelmfuzz::Fail(#condition, __FILE__, __LINE__); \
  } while (false)

namespace zelmfuzz {

using zelmwhatsnew::UTF16String;
using zelmwhatsnew::UTF8String;

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, what);
  std::abort();
}

inline std::string_view View(const UTF8String& text) { return {text.data(), text.size()}; }
inline UTF8String U8(std::string_view text) { return UTF8String(text.data(), text.size()); }

// Takes values off the front of the input. Once the input is used up, every
// byte reads as 0 and every text as empty, so that short inputs still run.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  // The text up to the next separator, which is consumed; the whole rest
  // when there is no separator.
  std::string_view Until(char separator) {
    const std::size_t at = rest_.find(separator);
    const std::string_view text = rest_.substr(0, at);
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + 1);
    return text;
  }

  bool Done() const { return rest_.empty(); }

  std::string_view Rest() {
    const std::string_view text = rest_;
    rest_ = {};
    return text;
  }

 private:
  std::string_view rest_;
};

// Runs lie inside the text, and each style's runs are in text order.
inline void CheckRuns(const UTF16String& text, const zelmwhatsnew::StyleMap& styles) {
  const auto total =
      static_cast<std::int64_t>(zelm::UTF8LengthOf(std::u16string_view(text.data(), text.size())));
  for (const auto& [style, runs] : styles) {
    std::int64_t previousStart = 0;
    for (const auto& run : runs) {
      const std::int64_t start = run.first.first;
      const std::int64_t length = run.first.second;
      ZELM_FUZZ_CHECK(start >= previousStart);
      ZELM_FUZZ_CHECK(length >= 0);
      ZELM_FUZZ_CHECK(start + length <= total);
      previousStart = start;
    }
  }
}

// Separates the values of one input where a target takes several texts.
inline constexpr char kValueSeparator = '\x1E';

// A persisted store in memory, counting its writes.
struct MemoryStore {
  std::map<UTF8String, UTF8String> values;
  int writes = 0;

  zelmwhatsnew::GetFunction Getter() {
    return [this](const UTF8String& key) {
      const auto found = values.find(key);
      return found == values.end() ? UTF8String() : found->second;
    };
  }
  zelmwhatsnew::SetFunction Setter() {
    return [this](const UTF8String& key, const UTF8String& value) {
      values[key] = value;
      ++writes;
    };
  }
  UTF8String Value(const char* key) const {
    const auto found = values.find(UTF8String(key));
    return found == values.end() ? UTF8String() : found->second;
  }
};

// Puts the stand-ins back to their defaults when an input starts and when it
// ends: no input depends on what an earlier one configured, and what an
// input configured is freed within its run, so that libFuzzer's leak check
// sees as many frees as allocations.
class StandInScope {
 public:
  StandInScope() { Reset(); }
  ~StandInScope() { Reset(); }
  StandInScope(const StandInScope&) = delete;
  StandInScope& operator=(const StandInScope&) = delete;

 private:
  static void Reset() {
    zelm::config::ResetCore();
    zelm::config::ResetAppSupport();
  }
};

}  // namespace zelmfuzz
