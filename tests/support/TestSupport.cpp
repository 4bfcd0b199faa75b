/*
 * Gives tests a store in memory, What's New texts, fixture contents and string conversions. The
 * functions from GetFrom and SetInto go through the RecordingStore they are given, so its log
 * shows reads and writes in the order they happened. WhatsNewText joins its rows as std::string
 * and converts the whole text once at the end.
 */
#include "TestSupport.h"

#include <chrono>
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
  // A missing key gives an empty string and, since find is used rather than operator[], adds no
  // entry to values.
  return found == values.end() ? zelm::UTF8String() : found->second;
}

void RecordingStore::Set(const zelm::UTF8String& key, const zelm::UTF8String& value) {
  calls.push_back("set " + ToStd(key) + "=" + ToStd(value));
  values[key] = value;
}

std::function<zelm::UTF8String(const zelm::UTF8String&)> GetFrom(RecordingStore& store) {
  // The store is captured by reference, so it must outlive the returned function.
  return [&store](const zelm::UTF8String& key) { return store.Get(key); };
}

std::function<void(const zelm::UTF8String&, const zelm::UTF8String&)> SetInto(
    RecordingStore& store) {
  return [&store](const zelm::UTF8String& key, const zelm::UTF8String& value) {
    store.Set(key, value);
  };
}

namespace {

// The fields 1.2 and a,b become "1.2","a,b" and a line feed.
std::string RowText(const std::vector<std::string>& fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text += ",";
    text += "\"" + fields[i] + "\"";
  }
  return text + "\n";
}

}  // namespace

zelm::UTF8String WhatsNewText(std::initializer_list<Row> rows, const std::string& changesSince) {
  std::string text =
      RowText({"App Version", "Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC)",
               "Jira ID (Story / Task / Bug)", "Salience", "Ask User For Rating",
               "Earliest Relevant Change Version", "Only Relevant Platform",
               "URL To Discussion Thread", "Changelist ID", "Public/Internal message"});
  // This row has two fields rather than ten, with the version first.
  if (!changesSince.empty()) text += RowText({changesSince, "Changes-Since"});
  for (const Row& r : rows) {
    text += RowText({r.version, r.grouping, r.story, r.salience, r.request, r.firstVersion,
                     r.platform, r.url, r.sha, r.message});
  }
  return U8(text);
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(ZELM_FIXTURES_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::ostringstream text;
  // An empty fixture sets failbit on text here, yet str() still returns an empty string.
  text << in.rdbuf();
  return text.str();
}

std::string ToStd(const zelm::UTF8String& text) { return std::string(text.data(), text.size()); }
std::string ToStd(const zelm::UTF16String& text) { return ToStd(zelm::UTF16to8(text)); }
zelm::UTF8String U8(const std::string& text) { return zelm::UTF8String(text.data(), text.size()); }
zelm::UTF16String U16(const std::string& utf8) { return zelm::UTF8to16(std::string_view(utf8)); }

}  // namespace zelmtest
