#include "common/Controls.h"

#include <utf8.h>

#include <algorithm>

namespace whatsnew {

std::size_t ControlCharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x20 || first == 0x7F) return 1;
  if (first == 0xC2 && text.size() > 1 && (static_cast<unsigned char>(text[1]) & 0xE0) == 0x80) {
    return 2;
  }
  return 0;
}

std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendWithoutControls(out, text);
  return out;
}

bool HasControls(std::string_view text) {
  for (; !text.empty(); text.remove_prefix(1)) {
    if (ControlCharLength(text) != 0) return true;
  }
  return false;
}

void AppendForMessage(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Printable ASCII, most of any message, needs neither check: it goes in
  // one stretch.
  const auto plain = std::find_if(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte >= 0x7F;
  });
  out.append(text.begin(), plain);
  text.remove_prefix(static_cast<std::size_t>(plain - text.begin()));
  while (!text.empty()) {
    // A stretch of valid UTF-8, then one byte that is not.
    const std::size_t valid =
        static_cast<std::size_t>(utf8::find_invalid(text.begin(), text.end()) - text.begin());
    std::string_view stretch = text.substr(0, valid);
    while (!stretch.empty()) {
      const std::size_t control = ControlCharLength(stretch);
      if (control == 0) {
        out += stretch[0];
        stretch.remove_prefix(1);
        continue;
      }
      const auto code = static_cast<unsigned char>(
          control == 1 ? stretch[0] : 0x80 | (static_cast<unsigned char>(stretch[1]) & 0x3F));
      out += control == 1 ? "\\x" : "\\u00";
      out += kHex[code >> 4];
      out += kHex[code & 0xF];
      stretch.remove_prefix(control);
    }
    text.remove_prefix(valid);
    if (!text.empty()) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    }
  }
}

std::string ForMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendForMessage(out, text);
  return out;
}

}  // namespace whatsnew
