#include "publish/JsonNotes.h"

#include <string_view>

#include "common/Json.h"

namespace whatsnew::publish {
namespace {

// Written member by member rather than built as a document: the notes of a
// large file hold hundreds of thousands of strings.
void AppendMember(std::string& out, std::string_view name, std::string_view value) {
  AppendJsonString(out, name);
  out += ": ";
  AppendJsonString(out, value);
}

void AppendItem(std::string& out, const Item& item) {
  out += '{';
  AppendMember(out, "name", item.name);
  out += ", ";
  AppendMember(out, "label", item.label);
  out += ", ";
  AppendMember(out, "description", item.description);
  out += ", \"link\": ";
  if (item.link) {
    out += '{';
    AppendMember(out, "text", item.link->text);
    out += ", ";
    AppendMember(out, "url", item.link->url);
    out += '}';
  } else {
    out += "null";
  }
  out += ", \"lines\": [";
  for (std::size_t i = 0; i < item.lines.size(); ++i) {
    out += i == 0 ? "{" : ", {";
    AppendMember(out, "text", item.lines[i].text);
    out += ", ";
    AppendMember(out, "appVersion", item.lines[i].appVersion);
    out += '}';
  }
  out += "]}";
}

void AppendRelease(std::string& out, const Release& release,
                   const std::optional<std::string>& baseUrl) {
  out += '{';
  AppendMember(out, "version", release.version);
  out += ", ";
  AppendMember(out, "title", release.title);
  out += ", ";
  AppendMember(out, "anchor", release.anchor);
  if (baseUrl) {
    out += ", ";
    AppendMember(out, "url", *baseUrl + "#" + release.anchor);
  }
  out += ", \"items\": [";
  for (std::size_t i = 0; i < release.items.size(); ++i) {
    if (i != 0) out += ", ";
    AppendItem(out, release.items[i]);
  }
  out += "]}";
}

}  // namespace

std::string RenderJson(const ReleaseNotes& notes) {
  std::string out = "{\"formatVersion\": " + std::to_string(kJsonFormatVersion) + ", ";
  AppendMember(out, "title", notes.title);
  if (notes.baseUrl) {
    out += ", ";
    AppendMember(out, "baseUrl", *notes.baseUrl);
  }
  out += ", \"releases\": [";
  for (std::size_t i = 0; i < notes.releases.size(); ++i) {
    if (i != 0) out += ", ";
    AppendRelease(out, notes.releases[i], notes.baseUrl);
  }
  out += "]}\n";
  return out;
}

}  // namespace whatsnew::publish
