#include "lint/Encoding.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

namespace whatsnew::lint {
namespace {

// Enough units to tell a UTF-16 text by its zero bytes.
constexpr std::size_t kSampleBytes = 512;

// Code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 defines none.
// The bytes from 0xA0 on are the code points of the same value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::optional<std::string> Utf16Name(std::string_view text) {
  constexpr std::string_view kMark = " with a byte-order mark";
  if (text.starts_with("\xFF\xFE")) return "UTF-16LE" + std::string(kMark);
  if (text.starts_with("\xFE\xFF")) return "UTF-16BE" + std::string(kMark);
  const std::size_t units = std::min(text.size(), kSampleBytes) / 2;
  if (units == 0) return std::nullopt;
  std::size_t evenZeros = 0, oddZeros = 0;
  for (std::size_t i = 0; i < units; ++i) {
    evenZeros += text[2 * i] == '\0' ? 1 : 0;
    oddZeros += text[2 * i + 1] == '\0' ? 1 : 0;
  }
  // Most units of Latin text have one zero byte; allow a few that do not.
  auto looksLike = [units](std::size_t zeros, std::size_t otherZeros) {
    return zeros * 2 > units && otherZeros * 20 <= units;
  };
  if (looksLike(oddZeros, evenZeros)) return "UTF-16LE";
  if (looksLike(evenZeros, oddZeros)) return "UTF-16BE";
  return std::nullopt;
}

std::optional<std::size_t> FirstInvalidByte(std::string_view line) {
  const auto invalid = utf8::find_invalid(line.begin(), line.end());
  if (invalid == line.end()) return std::nullopt;
  return static_cast<std::size_t>(std::distance(line.begin(), invalid));
}

std::string Windows1252Character(unsigned char byte) {
  if (byte < 0x80) return {};
  const char32_t code = byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
  if (code == 0) return {};
  std::string out;
  utf8::append(code, std::back_inserter(out));
  return out;
}

}  // namespace whatsnew::lint
