// Helpers shared by the test programs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "zelmcore/Strings.h"

namespace zelmtest {

// Whether this is the Windows build, for the few cases that a system decides
// (a file name with a quotation mark, an operator new that replaces the
// DLL's), each skipped with its reason.
#if defined(_WIN32)
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// The keys under which a list keeps what its user has seen, as a host's
// store holds them: the seen identities, the last version in which What's
// New was seen, and every such version.
inline const std::string kSeenItemsKey = "WhatsNew.AllSeenItems";
inline const std::string kLastVersionKey = "WhatsNew.LastVersionSeenWhatsNew";
inline const std::string kAllVersionsKey = "WhatsNew.AllVersionSeenWhatsNew";

// Puts every stand-in back to its defaults; run before each test.
void ResetStandIns();

// A store in memory that records every call made to it, in order.
struct RecordingStore {
  std::map<zelm::UTF8String, zelm::UTF8String> values;
  std::vector<std::string> calls;  // "get KEY" or "set KEY=VALUE"

  zelm::UTF8String Get(const zelm::UTF8String& key);
  void Set(const zelm::UTF8String& key, const zelm::UTF8String& value);
};

// The store functions of a list that reads and writes the recording store.
std::function<zelm::UTF8String(const zelm::UTF8String&)> GetFrom(RecordingStore& store);
std::function<void(const zelm::UTF8String&, const zelm::UTF8String&)> SetInto(
    RecordingStore& store);

// One change row of a What's New text, by its ten columns.
struct Row {
  std::string version = {};
  std::string grouping = {};
  std::string story = {};
  std::string salience = {};
  std::string request = {};
  std::string firstVersion = {};
  std::string platform = {};
  std::string url = {};
  std::string sha = {};
  std::string message = {};
};

// The header row, a Changes-Since row when changesSince is not empty, then
// the rows; every field is quoted so that messages may hold commas.
zelm::UTF8String WhatsNewText(std::initializer_list<Row> rows,
                              const std::string& changesSince = "");

// Text of a fixture file under tests/fixtures.
std::string ReadFixture(const std::string& name);

// Address space of the given size that reads as zeros and takes no memory
// until it is touched, for views as long as a change line that no test can
// hold in memory; data() is nullptr when the system gives none. One file per
// system: ReservedPosix.cpp, ReservedWindows.cpp.
class ReservedAddressSpace {
 public:
  explicit ReservedAddressSpace(std::size_t size);
  ~ReservedAddressSpace();
  ReservedAddressSpace(const ReservedAddressSpace&) = delete;
  ReservedAddressSpace& operator=(const ReservedAddressSpace&) = delete;
  const char* data() const { return data_; }

 private:
  std::size_t size_;
  const char* data_ = nullptr;
};

// Writes the bytes into the FIFO once a reader has opened it; gives up after
// 20 seconds, so that a program that never reads cannot hang the test. Join
// the thread after the reader is done. POSIX systems only (FifoPosix.cpp).
std::thread FeedFifo(const std::filesystem::path& fifo, std::string bytes);

// A path from its UTF-8 text and back. The narrow std::filesystem calls
// read and write the ANSI code page on Windows; these hold every character
// on every system (bytes as they are on POSIX systems).
inline std::filesystem::path PathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// UTF-16 and UTF-8 conversions for assertions.
std::string ToStd(const zelm::UTF8String& text);
std::string ToStd(const zelm::UTF16String& text);
zelm::UTF8String U8(const std::string& text);
zelm::UTF16String U16(const std::string& utf8);

}  // namespace zelmtest
