// What a text that is not UTF-8 probably is, so that lint can tell its
// author how the file was saved instead of reporting what the garbled rows
// seem to say.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace whatsnew::lint {

// "UTF-16LE" or "UTF-16BE", with " with a byte-order mark" when it has one,
// for a text saved as UTF-16 (the "Unicode text" of some editors); nullopt
// otherwise. Without a mark, a text is taken for UTF-16 when most of the
// bytes at one parity of the first few hundred are zero and almost none at
// the other, as happens in UTF-16 of mostly Latin text and never in UTF-8.
std::optional<std::string> Utf16Name(std::string_view text);

// The byte offset of the first byte of the line that is no part of a
// well-formed UTF-8 sequence; nullopt when the line is UTF-8.
std::optional<std::size_t> FirstInvalidByte(std::string_view line);

// The UTF-8 form of what the byte means in Windows-1252, the 8-bit encoding
// that spreadsheets on Windows export by default; empty for bytes below 0x80
// and for the five bytes it leaves undefined.
std::string Windows1252Character(unsigned char byte);

}  // namespace whatsnew::lint
