#include "common/Controls.h"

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

}  // namespace whatsnew
