/*
 * Writes JSON on one line with blanks after colons and commas. The library's dump gives either no
 * blanks or a line per member, so Dump recurses through objects and arrays itself and leaves keys
 * and scalars to DumpScalar.
 */
#include "Json.h"

namespace whatsnew {
namespace {

std::string DumpScalar(const Json& value) {
  // The library's default handler would throw on invalid UTF-8.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Dump(const Json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    const char* separator = "";
    for (const auto& member : value.items()) {
      out += separator;
      // Wrapping the key as a JSON string gets it quoted and escaped.
      out += DumpScalar(Json(member.key()));
      out += ": ";
      Dump(member.value(), out);
      separator = ", ";
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    const char* separator = "";
    for (const auto& element : value) {
      out += separator;
      Dump(element, out);
      separator = ", ";
    }
    out += ']';
  } else {
    out += DumpScalar(value);
  }
}

}  // namespace

std::string DumpJson(const Json& value) {
  std::string out;
  Dump(value, out);
  return out;
}

}  // namespace whatsnew
