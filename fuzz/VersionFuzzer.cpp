// VersionToNumber and the core library's StringToNumber against plain
// restatements of their rules: parts cut at full stops and weighed from the
// last one by powers of 1000 in wrapping 64-bit arithmetic; a part counts
// only when it is, after blanks and tabs, an optional sign and digits that
// fit in a signed 64-bit value.
//
// Input: the text, read once as a UTF-8 version and as UTF-8 text for
// StringToNumber, and once as UTF-16 units (pairs of bytes, low byte first).
#include <optional>
#include <vector>

#include "FuzzCommon.h"
#include "list/FeatureListDetail.h"

namespace {

using namespace zelmfuzz;
using zelmwhatsnew::FeatureListDetail;

// Wide enough that no digit sequence that still fits in 64 bits overflows it.
__extension__ typedef unsigned __int128 Wide;

constexpr std::int64_t kUntouched = 0x5A5A5A5A5A5A5A5A;

bool IsBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

template <typename Char>
std::optional<std::int64_t> ReadDecimal(std::basic_string_view<Char> text) {
  while (!text.empty() && IsBlankOrTab(static_cast<char16_t>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrTab(static_cast<char16_t>(text.back()))) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == Char('+') || text.front() == Char('-'))) {
    negative = text.front() == Char('-');
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  Wide magnitude = 0;
  for (const Char c : text) {
    if (c < Char('0') || c > Char('9')) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<unsigned>(c - Char('0'));
    if (magnitude > (Wide{1} << 63)) return std::nullopt;
  }
  if (!negative && magnitude == (Wide{1} << 63)) return std::nullopt;
  const auto bits = static_cast<std::uint64_t>(magnitude);
  return static_cast<std::int64_t>(negative ? 0 - bits : bits);
}

std::int64_t ExpectedVersionNumber(std::string_view version) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = version.find('.', start);
    const std::string_view part = version.substr(start, dot - start);
    if (parts.empty() || !part.empty()) parts.push_back(part);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  std::uint64_t sum = 0;
  std::uint64_t weight = 1;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    sum += static_cast<std::uint64_t>(ReadDecimal(*part).value_or(0)) * weight;
    weight *= 1000;
  }
  return static_cast<std::int64_t>(sum);
}

void CheckStringToNumber(const UTF16String& text) {
  const std::optional<std::int64_t> expected =
      ReadDecimal(std::u16string_view(text.data(), text.size()));
  std::int64_t value = kUntouched;
  const bool read = zelm::StringToNumber(text, value, zelm::kStringToNumberDecimal);
  ZELM_FUZZ_CHECK(read == expected.has_value());
  ZELM_FUZZ_CHECK(value == expected.value_or(kUntouched));
  for (const std::uint32_t unsupported : {0u, 2u, 3u}) {
    value = kUntouched;
    ZELM_FUZZ_CHECK(!zelm::StringToNumber(text, value, unsupported));
    ZELM_FUZZ_CHECK(value == kUntouched);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  ZELM_FUZZ_CHECK(FeatureListDetail::VersionToNumber(U8(text)) == ExpectedVersionNumber(text));
  CheckStringToNumber(zelm::UTF8to16(text));

  UTF16String units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  CheckStringToNumber(units);
  return 0;
}
