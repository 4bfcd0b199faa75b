/*
 * Builds an open-addressed table from a set of identities; the constructor and Contains start at
 * the same Slot and step alike, so a lookup finds what was inserted.
 */
#include "state/SeenIndex.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zelmwhatsnew {

SeenIndex::SeenIndex(const GuidSet& seen) {
  // A power of two lets mask_ wrap the probe, and the spare room leaves an empty slot to end it:
  // 10 identities get 16 slots.
  const std::size_t room = std::bit_ceil(seen.size() + seen.size() / 2 + 1);
  slots_.resize(room);
  mask_ = room - 1;
  for (const Guid& guid : seen) {
    if (guid.IsNil()) {
      hasNil_ = true;
      continue;
    }
    std::size_t slot = Slot(guid);
    while (!slots_[slot].IsNil()) slot = (slot + 1) & mask_;
    slots_[slot] = guid;
  }
}

bool SeenIndex::Contains(const Guid& guid) const noexcept {
  if (guid.IsNil()) return hasNil_;
  for (std::size_t slot = Slot(guid);; slot = (slot + 1) & mask_) {
    if (slots_[slot] == guid) return true;
    if (slots_[slot].IsNil()) return false;
  }
}

std::size_t SeenIndex::Slot(const Guid& guid) const noexcept {
  std::uint64_t place = 0;
  std::memcpy(&place, guid.GetBytes().data(), sizeof place);
  return static_cast<std::size_t>(place) & mask_;
}

}  // namespace zelmwhatsnew
