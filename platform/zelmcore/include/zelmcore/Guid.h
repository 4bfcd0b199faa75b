// 128-bit identifiers and the Murmur3 mixer that makes them from content.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "zelmcore/Strings.h"

namespace zelm {

class Guid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The nil Guid: 16 zero bytes.
  Guid() noexcept : bytes_{} {}
  explicit Guid(const Bytes& bytes) noexcept : bytes_(bytes) {}
  // Reads the text form of AsUTF8String: 8-4-4-4-12 hex digits in either
  // case. Any other text gives the nil Guid.
  explicit Guid(const UTF8String& text);

  // The 16 bytes as lower-case hex in order, grouped 8-4-4-4-12 (36 characters).
  UTF8String AsUTF8String() const;
  // Writes the 16 bytes, in order, to out.
  void GuidToBytes(std::uint8_t out[16]) const noexcept;
  const Bytes& GetBytes() const noexcept { return bytes_; }
  bool IsNil() const noexcept { return bytes_ == Bytes{}; }

  bool operator==(const Guid&) const noexcept = default;

 private:
  Bytes bytes_;
};

// Collects updates; the result is MurmurHash3 x64 128 (seed 0) of their
// concatenation, so the split into updates does not matter.
class Murmur3MixerState {
 public:
  Murmur3MixerState() { buffer_.reserve(256); }
  void Append(const void* bytes, std::size_t length);
  const std::string& Buffer() const noexcept { return buffer_; }

 private:
  std::string buffer_;
};

void UpdateHashState(Murmur3MixerState& state, const void* bytes, std::size_t length);
// Stores h1 as bytes 0-7 and h2 as bytes 8-15 of result, each little-endian.
// Always returns true. Throws std::length_error when the updates exceed
// 4 GiB, which the hash function cannot take in one piece.
bool GetHashResult(const Murmur3MixerState& state, Guid& result);

// Wraps a mixer state; updates go to the state.
template <typename State>
class MixHashGuidT {
 public:
  State& GetState() noexcept { return state_; }
  const State& GetState() const noexcept { return state_; }
  void Update(const void* bytes, std::size_t length) { UpdateHashState(state_, bytes, length); }
  bool GetResult(Guid& result) const { return GetHashResult(state_, result); }

 private:
  State state_;
};

}  // namespace zelm

template <>
struct std::hash<zelm::Guid> {
  std::size_t operator()(const zelm::Guid& guid) const noexcept {
    // The bytes come from a good hash already; fold them.
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    const auto& bytes = guid.GetBytes();
    for (int i = 0; i < 8; ++i) a |= std::uint64_t{bytes[i]} << (8 * i);
    for (int i = 0; i < 8; ++i) b |= std::uint64_t{bytes[8 + i]} << (8 * i);
    return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ULL));
  }
};
