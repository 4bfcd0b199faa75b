// Control characters in text from a file: found, and replaced so that the
// text cannot drive a terminal or break a page (render's text, ansi and html
// formats, and every HTML page of the program).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace whatsnew {

// The length in bytes of the control character at the front of the UTF-8
// text: 1 for U+0000 to U+001F and U+007F, 2 for U+0080 to U+009F, 0 when
// the text does not begin with one (or is empty).
std::size_t ControlCharLength(std::string_view text);

// Whether a byte may begin a control character other than tab and line
// feed: 0xC2 begins U+0080 to U+00BF, of which U+0080 to U+009F are controls.
constexpr bool MayBeginControl(unsigned char byte) {
  return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F || byte == 0xC2;
}

constexpr std::string_view NoEscape(char) { return {}; }

// Appends text with every control character other than tab and line feed
// replaced by U+FFFD, and every byte that Escape maps to a text replaced by
// that text; Escape may map only bytes that begin no control character.
// Bytes that need neither are found through a table and copied in
// stretches, which spares the scan of a whole display text its comparisons.
template <std::string_view (*Escape)(char) = NoEscape>
void AppendCleaned(std::string& out, std::string_view text) {
  static constexpr std::array<bool, 256> kQuiet = [] {
    std::array<bool, 256> quiet{};
    for (std::size_t byte = 0; byte < quiet.size(); ++byte) {
      quiet[byte] = !MayBeginControl(static_cast<unsigned char>(byte)) &&
                    Escape(static_cast<char>(byte)).empty();
    }
    return quiet;
  }();
  const auto quiet = [](char c) { return kQuiet[static_cast<unsigned char>(c)]; };
  while (!text.empty()) {
    const std::size_t stretch =
        static_cast<std::size_t>(std::find_if_not(text.begin(), text.end(), quiet) - text.begin());
    out.append(text.data(), stretch);
    text.remove_prefix(stretch);
    if (text.empty()) break;
    const std::string_view escaped = Escape(text[0]);
    const std::size_t control = escaped.empty() ? ControlCharLength(text) : 0;
    if (!escaped.empty()) {
      out += escaped;
      text.remove_prefix(1);
    } else if (control != 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(control);
    } else {
      out += text[0];
      text.remove_prefix(1);
    }
  }
}

// The text with every control character other than tab and line feed
// (U+0000 to U+001F, U+007F to U+009F) replaced by U+FFFD, so that text from
// a file cannot drive the terminal or break the page.
std::string WithoutControls(std::string_view text);
// Appends what WithoutControls gives.
inline void AppendWithoutControls(std::string& out, std::string_view text) {
  AppendCleaned(out, text);
}

// Whether the UTF-8 text holds a control character of U+0000 to U+001F or
// U+007F to U+009F.
bool HasControls(std::string_view text);

// The text as a message may show it, for a file name or any text from a file
// that a message quotes: every control character (U+0000 to U+001F, U+007F to
// U+009F, tab included) as \xHH or \u00HH, and every byte that is not part of
// valid UTF-8 as U+FFFD. A message is one line on stderr, or a line of a
// report on stdout, so no line feed, carriage return or escape from a file
// name can begin a line that a CI system reads as its own command, nor reach
// a terminal. Everything else is kept as it is.
std::string ForMessage(std::string_view text);
// Appends what ForMessage gives.
void AppendForMessage(std::string& out, std::string_view text);

}  // namespace whatsnew
