// The seen identities laid out for the list's walks. Internal.
#pragma once

#include <cstddef>
#include <vector>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

// A copy of a set of seen identities in one flat table, probed in place: a
// question costs one cache miss where the node-based set follows a bucket,
// then a node before the one it wants, then that node. The identities are
// hashes already, so their first eight bytes place them. The table is at
// most two thirds full.
class SeenIndex {
 public:
  explicit SeenIndex(const GuidSet& seen);

  bool Contains(const Guid& guid) const noexcept;

 private:
  std::size_t Slot(const Guid& guid) const noexcept;

  // The nil Guid marks an empty slot; whether it is itself a member is kept apart.
  std::vector<Guid> slots_;
  std::size_t mask_ = 0;
  bool hasNil_ = false;
};

// The seen identities a visibility question asks about: the list's index
// where it has one, else the set itself (a host's own set, or the list's
// while its index is being rebuilt).
class SeenLookup {
 public:
  explicit SeenLookup(const GuidSet& set, const SeenIndex* index = nullptr)
      : set_(&set), index_(index) {}

  bool Contains(const Guid& guid) const {
    return index_ != nullptr ? index_->Contains(guid) : set_->count(guid) != 0;
  }

 private:
  const GuidSet* set_;
  const SeenIndex* index_;
};

}  // namespace zelmwhatsnew
