/*
 * Compares text without regard to case and fills templates by handing two arguments and eight
 * empty ones to ReplaceInString.
 */
#include "Text.h"

#include "zelmcore/Strings.h"

namespace zelmwhatsnew {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const zelm::Locale& locale = zelm::Locale::Default();
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast keeps a byte such as 0xC3 at 195 where plain char is signed. Bytes are folded
    // singly, so multi-byte UTF-8 letters are not folded as characters.
    if (locale.ToUpper(static_cast<unsigned char>(a[i])) !=
        locale.ToUpper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

UTF16String Fill(const UTF16String& text, const UTF16String& arg0, const UTF16String& arg1) {
  const UTF16String none;
  return zelm::ReplaceInString(text, arg0, arg1, none, none, none, none, none, none, none, none);
}

UTF8String Fill(const UTF8String& text, const UTF8String& arg0, const UTF8String& arg1) {
  const UTF8String none;
  return zelm::ReplaceInString(text, arg0, arg1, none, none, none, none, none, none, none, none);
}

}  // namespace zelmwhatsnew
