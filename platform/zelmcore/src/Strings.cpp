/*
 * Converts text between UTF-8 and UTF-16, and offers placeholder replacement, ASCII case mapping
 * and decimal parsing. Malformed input does not make a conversion fail: each bad sequence or
 * unpaired surrogate becomes U+FFFD. Both directions size their output before writing through a
 * raw pointer, so the length rules and the writing loops must stay in step.
 */
#include "zelmcore/Strings.h"

#include <utf8.h>

#include <array>
#include <cstring>

namespace zelm {
namespace {

constexpr char16_t kReplacementCharacter = u'\uFFFD';

// Trail bytes have the form 10xxxxxx: 0xA9 & 0xC0 gives 0x80, while the lead byte 0xC3 gives 0xC0.
bool IsTrailByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u; }

// A lead byte that starts no sequence at all: a lone trail byte or 0xF8..0xFF.
bool IsInvalidLeadByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return IsTrailByte(byte) || value >= 0xF8u;
}

// Steps over the invalid sequence at `bad` the way utfcpp's replace_invalid
// does, so that the sequence costs exactly one U+FFFD: an invalid lead byte is
// skipped alone; any other bad sequence (truncated, overlong, surrogate, above
// U+10FFFF) takes its lead byte and every trail byte that follows with it.
const char* SkipInvalidSequence(const char* bad, const char* end) {
  // For E2 82 41, the lead byte E2 and its trail byte 82 are skipped together and decoding goes on
  // at 41.
  if (IsInvalidLeadByte(*bad)) return bad + 1;
  ++bad;
  while (bad != end && IsTrailByte(*bad)) ++bad;
  return bad;
}

bool IsLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Decodes the code point at text[index] and advances index past it; an
// unpaired surrogate reads as U+FFFD.
std::uint32_t NextCodePoint(std::u16string_view text, std::size_t& index) {
  const char16_t unit = text[index++];
  if (IsLeadSurrogate(unit)) {
    if (index < text.size() && IsTrailSurrogate(text[index])) {
      const char16_t trail = text[index++];
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      return 0x10000u + ((std::uint32_t{unit} - 0xD800u) << 10) + (std::uint32_t{trail} - 0xDC00u);
    }
    // Only the lead surrogate is consumed here, so the unit after it is decoded in its own right.
    return kReplacementCharacter;
  }
  if (IsTrailSurrogate(unit)) return kReplacementCharacter;
  return unit;
}

std::size_t UTF8LengthOfCodePoint(std::uint32_t codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  return 4;
}

// Replaces @0 to @9 in a single pass. Inserted text is not scanned again, so an "@1" inside a
// replacement stays as it is. Just one digit is read: "@12" gives replacement 1 followed by "2".
// An @ without a digit after it is copied.
template <typename String>
String ReplacePlaceholders(const String& text, const std::array<const String*, 10>& replacements) {
  using Char = typename String::value_type;
  String result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    if (c == Char('@') && i + 1 < text.size() && text[i + 1] >= Char('0') &&
        text[i + 1] <= Char('9')) {
      result += *replacements[static_cast<std::size_t>(text[i + 1] - Char('0'))];
      ++i;
    } else {
      result += c;
    }
  }
  return result;
}

bool IsBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

UTF16String AsciiToUTF16(std::string_view ascii) {
  UTF16String result(ascii.size(), u'\0');
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    const auto byte = static_cast<unsigned char>(ascii[i]);
    // Bytes map to units one for one, so a two-byte UTF-8 character becomes two U+FFFD.
    result[i] = byte < 0x80 ? char16_t{byte} : kReplacementCharacter;
  }
  return result;
}

UTF16String UTF8to16(std::string_view text) {
  // Every code point takes at least as many UTF-8 bytes as UTF-16 units, and
  // every U+FFFD stands for at least one byte, so text.size() units suffice.
  UTF16String result(text.size(), u'\0');
  char16_t* out = result.data();
  const char* next = text.data();
  const char* const end = next + text.size();
  while (next != end) {
    // Most text is ASCII: copy such runs without decoding them.
    while (next != end && static_cast<unsigned char>(*next) < 0x80) {
      *out++ = static_cast<char16_t>(*next++);
    }
    if (next == end) break;
    const char* bad = utf8::find_invalid(next, end);
    // The unchecked converter needs valid input, and find_invalid guarantees it for the range from
    // next to bad. With "A", 0xFF, "B", the ASCII loop copies A, this range is empty, one U+FFFD
    // is written, and the next round copies B.
    out = utf8::unchecked::utf8to16(next, bad, out);
    if (bad == end) break;
    *out++ = kReplacementCharacter;
    next = SkipInvalidSequence(bad, end);
  }
  // Cuts off the unused units: a three-byte character such as U+20AC fills one of the three
  // reserved.
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

// Counts the bytes UTF16to8 will write, using the same ASCII shortcut and the same NextCodePoint,
// so an unpaired surrogate counts as the three bytes of U+FFFD.
std::size_t UTF8LengthOf(std::u16string_view text) {
  std::size_t length = 0;
  for (std::size_t index = 0; index < text.size();) {
    if (text[index] < 0x80) {
      ++length;
      ++index;
    } else {
      length += UTF8LengthOfCodePoint(NextCodePoint(text, index));
    }
  }
  return length;
}

UTF8String UTF16to8(std::u16string_view text) {
  // The buffer has exactly the counted length and the loop below does no bounds check, so any
  // change to its decoding must be made in UTF8LengthOf as well.
  UTF8String result(UTF8LengthOf(text), '\0');
  char* out = result.data();
  for (std::size_t index = 0; index < text.size();) {
    if (text[index] < 0x80) {
      *out++ = static_cast<char>(text[index++]);
    } else {
      out = utf8::unchecked::append(NextCodePoint(text, index), out);
    }
  }
  return result;
}

UTF16String Std8ToUTF16String(const std::string& text) { return UTF8to16(std::string_view(text)); }

UTF8String Std8ToUTF8String(const std::string& text) {
  return UTF8String(text.data(), text.size());
}

// Changes only a to z; other letters, accented ones included, stay as they are.
UTF16String UpperCase(const UTF16String& text) {
  UTF16String result(text);
  for (char16_t& unit : result) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  }
  return result;
}

// Bytes of multi-byte characters lie outside A to Z, so UTF-8 sequences pass through intact.
UTF8String LowerCase(const UTF8String& text) {
  UTF8String result(text);
  for (char& byte : result) {
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
  }
  return result;
}

void RemoveUTF8BOM_IfPresent(UTF8String& text) {
  if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.erase(0, 3);
}

UTF8String ReplaceInString(const UTF8String& text, const UTF8String& r0, const UTF8String& r1,
                           const UTF8String& r2, const UTF8String& r3, const UTF8String& r4,
                           const UTF8String& r5, const UTF8String& r6, const UTF8String& r7,
                           const UTF8String& r8, const UTF8String& r9) {
  return ReplacePlaceholders(text, {&r0, &r1, &r2, &r3, &r4, &r5, &r6, &r7, &r8, &r9});
}

UTF16String ReplaceInString(const UTF16String& text, const UTF16String& r0, const UTF16String& r1,
                            const UTF16String& r2, const UTF16String& r3, const UTF16String& r4,
                            const UTF16String& r5, const UTF16String& r6, const UTF16String& r7,
                            const UTF16String& r8, const UTF16String& r9) {
  return ReplacePlaceholders(text, {&r0, &r1, &r2, &r3, &r4, &r5, &r6, &r7, &r8, &r9});
}

// Accepts blanks and tabs around the number and one sign directly before the digits, so "- 5" is
// refused. On failure value is left unchanged.
bool StringToNumber(const UTF16String& text, std::int64_t& value, std::uint32_t flags) {
  if (flags != kStringToNumberDecimal) return false;
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlankOrTab(text[begin])) ++begin;
  while (end > begin && IsBlankOrTab(text[end - 1])) --end;
  bool negative = false;
  if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
    negative = text[begin] == u'-';
    ++begin;
  }
  if (begin == end) return false;
  // The magnitude is gathered unsigned, so that -9223372036854775808 fits.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    const auto digit = static_cast<std::uint64_t>(text[i] - u'0');
    // Tested before multiplying, so the magnitude cannot overflow. With limit 9223372036854775807
    // and 922337203685477580 gathered so far, a 7 still fits, but for an 8 the quotient falls to
    // 922337203685477579 and the number is refused.
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // Negating while unsigned avoids signed overflow: for a magnitude of 2^63 the subtraction wraps
  // to 2^63 again, which converts to the lowest int64 value.
  value =
      negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

const Locale& Locale::Default() {
  static const Locale locale;
  return locale;
}

// Fills both tables for all 256 byte values, so a lookup needs no range check on an unsigned char;
// bytes outside the ASCII letters map to themselves.
Locale::Locale() {
  for (int c = 0; c < 256; ++c) {
    upper_[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    lower_[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
}

}  // namespace zelm
