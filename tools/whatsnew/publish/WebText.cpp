#include "publish/WebText.h"

#include <utf8.h>

#include <cstdint>
#include <iterator>

namespace whatsnew::publish {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsUnwanted(std::uint32_t codePoint) {
  return (codePoint < 0x20 && codePoint != '\t' && codePoint != '\n') ||
         (codePoint >= 0x7F && codePoint <= 0x9F) || (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) ||
         (codePoint & 0xFFFE) == 0xFFFE;
}

}  // namespace

std::string WebText(std::string_view text) {
  std::string valid;
  if (!utf8::is_valid(text.begin(), text.end())) {
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    text = valid;
  }
  std::string out;
  out.reserve(text.size());
  for (auto at = text.begin(); at != text.end();) {
    // Printable ASCII, the most of any text, is copied without decoding.
    const auto byte = static_cast<unsigned char>(*at);
    if (byte >= 0x20 && byte < 0x7F) {
      out += *at++;
      continue;
    }
    const auto begin = at;
    const std::uint32_t codePoint = utf8::unchecked::next(at);
    if (IsUnwanted(codePoint)) {
      out += kReplacement;
    } else {
      out.append(begin, at);
    }
  }
  return out;
}

}  // namespace whatsnew::publish
