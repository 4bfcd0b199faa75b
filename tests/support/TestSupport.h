// Helpers shared by the test programs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "zelmcore/Strings.h"

namespace zelmtest {

// Puts every stand-in back to its defaults; run before each test.
void ResetStandIns();

// A store in memory that records every call made to it, in order.
struct RecordingStore {
  std::map<zelm::UTF8String, zelm::UTF8String> values;
  std::vector<std::string> calls;  // "get KEY" or "set KEY=VALUE"

  zelm::UTF8String Get(const zelm::UTF8String& key);
  void Set(const zelm::UTF8String& key, const zelm::UTF8String& value);
};

// Text of a fixture file under tests/fixtures.
std::string ReadFixture(const std::string& name);

// UTF-16 and UTF-8 conversions for assertions.
std::string ToStd(const zelm::UTF8String& text);
std::string ToStd(const zelm::UTF16String& text);
zelm::UTF8String U8(const std::string& text);
zelm::UTF16String U16(const std::string& utf8);

}  // namespace zelmtest
