#include "zelmcore/Guid.h"

#include <murmurhash.h>

#include <climits>
#include <cstring>
#include <stdexcept>

namespace zelm {
namespace {

constexpr std::size_t kTextLength = 36;
constexpr char kHexDigits[] = "0123456789abcdef";

bool IsHyphenPosition(std::size_t position) {
  return position == 8 || position == 13 || position == 18 || position == 23;
}

// The value of a hex digit in either case, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the 8-4-4-4-12 form into bytes; false for any other text.
bool ParseGuidText(const UTF8String& text, Guid::Bytes& bytes) {
  if (text.size() != kTextLength) return false;
  std::size_t nibble = 0;
  for (std::size_t position = 0; position < kTextLength; ++position) {
    const char c = text[position];
    if (IsHyphenPosition(position)) {
      if (c != '-') return false;
      continue;
    }
    const int value = HexValue(c);
    if (value < 0) return false;
    auto& byte = bytes[nibble / 2];
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? value << 4 : byte | value);
    ++nibble;
  }
  return true;
}

void StoreLittleEndian(std::uint64_t word, std::uint8_t* out) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

}  // namespace

Guid::Guid(const UTF8String& text) : bytes_{} {
  Bytes parsed{};
  if (ParseGuidText(text, parsed)) bytes_ = parsed;
}

UTF8String Guid::AsUTF8String() const {
  UTF8String text;
  text.reserve(kTextLength);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHexDigits[bytes_[i] >> 4];
    text += kHexDigits[bytes_[i] & 0x0F];
  }
  return text;
}

void Guid::GuidToBytes(std::uint8_t out[16]) const noexcept {
  std::memcpy(out, bytes_.data(), bytes_.size());
}

void Murmur3MixerState::Append(const void* bytes, std::size_t length) {
  if (length != 0) buffer_.append(static_cast<const char*>(bytes), length);
}

void UpdateHashState(Murmur3MixerState& state, const void* bytes, std::size_t length) {
  state.Append(bytes, length);
}

bool GetHashResult(const Murmur3MixerState& state, Guid& result) {
  const std::string& buffer = state.Buffer();
  // The hash takes an unsigned int length; a longer buffer would be hashed
  // only in part, giving equal results for different contents.
  if (buffer.size() > UINT_MAX) throw std::length_error("Murmur3MixerState: more than 4 GiB");
  std::uint64_t hash[2] = {0, 0};
  lmmh_x64_128(buffer.data(), static_cast<unsigned int>(buffer.size()), 0, hash);
  Guid::Bytes bytes{};
  StoreLittleEndian(hash[0], bytes.data());
  StoreLittleEndian(hash[1], bytes.data() + 8);
  result = Guid(bytes);
  return true;
}

}  // namespace zelm
