#include "list/ChangeArena.h"

#include <algorithm>
#include <cstddef>

namespace zelmwhatsnew {

void* ChangeArena::Lane::Allocate(std::size_t bytes, std::size_t alignment) {
  auto fit = [this, bytes, alignment]() -> void* {
    void* start = next_;
    std::size_t space = static_cast<std::size_t>(end_ - next_);
    if (next_ == nullptr || std::align(alignment, bytes, start, space) == nullptr) return nullptr;
    next_ = static_cast<char*>(start) + bytes;
    return start;
  };
  if (void* block = fit()) return block;
  // The rest of a full chunk stays unused: the lane's next piece would not fit in it.
  const std::size_t size = std::max(chunk_, bytes + alignment);
  next_ = static_cast<char*>(arena_->blocks_.allocate(size, alignof(std::max_align_t)));
  end_ = next_ + size;
  chunk_ = std::min(chunk_ * 2, kLargestChunk);
  return fit();
}

}  // namespace zelmwhatsnew
