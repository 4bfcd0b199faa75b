/*
 * Writes the notes as a single JSON object by driving one JsonOut from the outside in: RenderJson
 * opens the root, WriteRelease and WriteItem fill the nested objects. The calls must keep their
 * order: Member before a nested value, Element before each array entry, and a Close for each Open.
 */
#include "publish/JsonNotes.h"

#include "common/JsonOut.h"

namespace whatsnew::publish {
namespace {

void WriteItem(JsonOut& out, const Item& item) {
  out.Open('{');
  out.StringMember("name", item.name);
  out.StringMember("label", item.label);
  out.StringMember("description", item.description);
  out.Member("link");
  // The link member is written either way, as null when there is none, while url and baseUrl are
  // left out entirely without a base address.
  if (item.link) {
    out.Open('{');
    out.StringMember("text", item.link->text);
    out.StringMember("url", item.link->url);
    out.Close('}');
  } else {
    out.Null();
  }
  out.Member("lines");
  out.Open('[');
  for (const Line& line : item.lines) {
    out.Element();
    out.Open('{');
    out.StringMember("text", line.text);
    out.StringMember("appVersion", line.appVersion);
    out.Close('}');
  }
  out.Close(']');
  out.Close('}');
}

void WriteRelease(JsonOut& out, const Release& release, const std::optional<std::string>& baseUrl) {
  out.Open('{');
  out.StringMember("version", release.version);
  out.StringMember("title", release.title);
  out.StringMember("anchor", release.anchor);
  if (baseUrl) {
    std::string url = *baseUrl;
    url += '#';
    url += release.anchor;
    out.StringMember("url", url);
  }
  out.Member("items");
  out.Open('[');
  for (const Item& item : release.items) {
    out.Element();
    WriteItem(out, item);
  }
  out.Close(']');
  out.Close('}');
}

}  // namespace

std::string RenderJson(const ReleaseNotes& notes) {
  JsonOut out;
  out.Open('{');
  out.IntegerMember("formatVersion", kJsonFormatVersion);
  out.StringMember("title", notes.title);
  if (notes.baseUrl) out.StringMember("baseUrl", *notes.baseUrl);
  out.Member("releases");
  out.Open('[');
  for (const Release& release : notes.releases) {
    out.Element();
    WriteRelease(out, release, notes.baseUrl);
  }
  out.Close(']');
  out.Close('}');
  std::string text = out.Take();
  text += '\n';
  return text;
}

}  // namespace whatsnew::publish
