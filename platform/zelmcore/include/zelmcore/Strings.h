// Strings of the core library: the recycling allocator, the UTF-8 and UTF-16
// string types, conversions, case folding and template filling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <string_view>

namespace zelm {

// Source of the memory behind the core library's strings. This stand-in
// forwards to the global operator new and delete.
class MemoryRecycler {
 public:
  static void* Allocate(std::size_t bytes) { return ::operator new(bytes); }
  // Unsized delete: clang 14 leaves sized deallocation off by default.
  static void Recycle(void* block, std::size_t /*bytes*/) noexcept { ::operator delete(block); }
};

// Stateless allocator over MemoryRecycler; all instances compare equal.
template <typename T>
class STLAllocator {
 public:
  using value_type = T;

  STLAllocator() noexcept = default;
  template <typename U>
  STLAllocator(const STLAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(MemoryRecycler::Allocate(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    MemoryRecycler::Recycle(block, count * sizeof(T));
  }

  template <typename U>
  bool operator==(const STLAllocator<U>&) const noexcept {
    return true;
  }
};

using UTF8String = std::basic_string<char, std::char_traits<char>, STLAllocator<char>>;
using UTF16String = std::basic_string<char16_t, std::char_traits<char16_t>, STLAllocator<char16_t>>;

// Hashes for unordered containers keyed by the core library's strings.
struct UTF8StringHash {
  std::size_t operator()(const UTF8String& text) const noexcept {
    return std::hash<std::string_view>{}(std::string_view(text.data(), text.size()));
  }
};
struct UTF16StringHash {
  std::size_t operator()(const UTF16String& text) const noexcept {
    return std::hash<std::u16string_view>{}(std::u16string_view(text.data(), text.size()));
  }
};

// Widens ASCII text unit by unit; bytes above 0x7F become U+FFFD.
UTF16String AsciiToUTF16(std::string_view ascii);

// UTF-8 to UTF-16. An invalid sequence becomes U+FFFD the way utfcpp's
// replace_invalid counts sequences: a byte that cannot start one (a lone trail
// byte, 0xF8..0xFF) gives one U+FFFD of its own; any other bad sequence
// (truncated, overlong, an encoded surrogate, above U+10FFFF) gives one U+FFFD
// for its lead byte and every trail byte that follows it. Never throws for
// bad input.
UTF16String UTF8to16(std::string_view text);
inline UTF16String UTF8to16(const UTF8String& text) {
  return UTF8to16(std::string_view(text.data(), text.size()));
}

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD; never throws for bad input.
UTF8String UTF16to8(std::u16string_view text);
inline UTF8String UTF16to8(const UTF16String& text) {
  return UTF16to8(std::u16string_view(text.data(), text.size()));
}

// Number of bytes that UTF16to8 would produce for the text, without building
// it; allocates nothing.
std::size_t UTF8LengthOf(std::u16string_view text);

// A narrow string decoded as UTF-8 (like UTF8to16).
UTF16String Std8ToUTF16String(const std::string& text);
// A narrow string's bytes, copied unchanged.
UTF8String Std8ToUTF8String(const std::string& text);

// Case folding of ASCII letters only; every other byte or unit is left as it is.
UTF16String UpperCase(const UTF16String& text);
UTF8String LowerCase(const UTF8String& text);

// Drops a leading EF BB BF from the text, in place.
void RemoveUTF8BOM_IfPresent(UTF8String& text);

// One left-to-right pass over the template: each "@N" (N = 0..9) is replaced
// by replacement N. Inserted text is never scanned again.
UTF8String ReplaceInString(const UTF8String& text, const UTF8String& r0, const UTF8String& r1,
                           const UTF8String& r2, const UTF8String& r3, const UTF8String& r4,
                           const UTF8String& r5, const UTF8String& r6, const UTF8String& r7,
                           const UTF8String& r8, const UTF8String& r9);
UTF16String ReplaceInString(const UTF16String& text, const UTF16String& r0, const UTF16String& r1,
                            const UTF16String& r2, const UTF16String& r3, const UTF16String& r4,
                            const UTF16String& r5, const UTF16String& r6, const UTF16String& r7,
                            const UTF16String& r8, const UTF16String& r9);

// Flag for StringToNumber: read the text as a decimal number.
inline constexpr std::uint32_t kStringToNumberDecimal = 1;

// Reads the whole text, after leading and trailing blanks and tabs, as an
// optional '+' or '-' followed by one or more ASCII digits that fit in int64.
// On success sets value and returns true; otherwise leaves value unchanged and
// returns false. Flags other than kStringToNumberDecimal are not supported and
// give false.
bool StringToNumber(const UTF16String& text, std::int64_t& value, std::uint32_t flags);

// The character table of a locale. The default locale folds ASCII letters only.
class Locale {
 public:
  static const Locale& Default();

  unsigned char ToUpper(unsigned char c) const { return upper_[c]; }
  unsigned char ToLower(unsigned char c) const { return lower_[c]; }

 private:
  Locale();
  unsigned char upper_[256];
  unsigned char lower_[256];
};

}  // namespace zelm
