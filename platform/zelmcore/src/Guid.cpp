#include "zelmcore/Guid.h"

#include <murmurhash.h>

#include <array>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace zelm {
namespace {

constexpr std::size_t kTextLength = 36;
constexpr char kHexDigits[] = "0123456789abcdef";

// Values of the hex digits in either case; 0xFF for any other byte.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(0xFF);
  for (int c = 0; c < 10; ++c) values['0' + c] = static_cast<std::uint8_t>(c);
  for (int c = 0; c < 6; ++c) {
    values['a' + c] = static_cast<std::uint8_t>(10 + c);
    values['A' + c] = static_cast<std::uint8_t>(10 + c);
  }
  return values;
}();

// Where the two digits of each byte stand in the 8-4-4-4-12 form.
constexpr std::array<std::uint8_t, 16> kBytePositions = {0,  2,  4,  6,  9,  11, 14, 16,
                                                         19, 21, 24, 26, 28, 30, 32, 34};

// Reads the 8-4-4-4-12 form into bytes; false for any other text.
bool ParseGuidText(const UTF8String& text, Guid::Bytes& bytes) {
  if (text.size() != kTextLength) return false;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
  std::uint8_t invalid = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t high = kHexValues[static_cast<unsigned char>(text[kBytePositions[i]])];
    const std::uint8_t low = kHexValues[static_cast<unsigned char>(text[kBytePositions[i] + 1])];
    invalid |= high | low;
    bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 0x0F));
  }
  return (invalid & 0xF0) == 0;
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
  char text[kTextLength];
  char* out = text;
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = '-';
    *out++ = kHexDigits[bytes_[i] >> 4];
    *out++ = kHexDigits[bytes_[i] & 0x0F];
  }
  return UTF8String(text, kTextLength);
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
