// A small bit set, used for the one-byte display flags.
#pragma once

namespace zelm {

template <typename Bits>
class Flags {
 public:
  constexpr Flags() noexcept = default;
  constexpr Flags(Bits bits) noexcept : bits_(bits) {}  // NOLINT(google-explicit-constructor)

  // True when any bit of mask is set.
  constexpr bool IsSet(Bits mask) const noexcept { return (bits_ & mask) != 0; }
  constexpr Bits Value() const noexcept { return bits_; }

  constexpr bool operator==(const Flags&) const noexcept = default;

 private:
  Bits bits_ = 0;
};

}  // namespace zelm
