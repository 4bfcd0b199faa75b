#include "TestSupport.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "zelmappsupport/HostConfig.h"
#include "zelmcore/HostConfig.h"

namespace zelmtest {

void ResetStandIns() {
  zelm::config::ResetCore();
  zelm::config::ResetAppSupport();
}

zelm::UTF8String RecordingStore::Get(const zelm::UTF8String& key) {
  calls.push_back("get " + ToStd(key));
  auto found = values.find(key);
  return found == values.end() ? zelm::UTF8String() : found->second;
}

void RecordingStore::Set(const zelm::UTF8String& key, const zelm::UTF8String& value) {
  calls.push_back("set " + ToStd(key) + "=" + ToStd(value));
  values[key] = value;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ZELM_FIXTURES_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ToStd(const zelm::UTF8String& text) { return std::string(text.data(), text.size()); }
std::string ToStd(const zelm::UTF16String& text) { return ToStd(zelm::UTF16to8(text)); }
zelm::UTF8String U8(const std::string& text) { return zelm::UTF8String(text.data(), text.size()); }
zelm::UTF16String U16(const std::string& utf8) { return zelm::UTF8to16(std::string_view(utf8)); }

}  // namespace zelmtest
