#include "list/ChangeArena.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace zelmwhatsnew {

namespace {

// The space a block's link takes at its start, so that what follows it is
// aligned for any type.
constexpr std::size_t kBlockHeader = (sizeof(void*) + alignof(std::max_align_t) - 1) /
                                     alignof(std::max_align_t) * alignof(std::max_align_t);

}  // namespace

ChangeArena::~ChangeArena() {
  while (last_ != nullptr) {
    Block* const previous = last_->previous;
    ::operator delete(last_);
    last_ = previous;
  }
}

char* ChangeArena::TakeChunk(std::size_t bytes) {
  bytes = (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
          alignof(std::max_align_t);
  if (next_ == nullptr || static_cast<std::size_t>(end_ - next_) < bytes) {
    const std::size_t size = std::max(next_block_, kBlockHeader + bytes);
    // operator new aligns for any type with no extended alignment.
    char* const block = static_cast<char*>(::operator new(size));
    last_ = ::new (block) Block{last_};
    next_ = block + kBlockHeader;
    end_ = block + size;
    next_block_ += next_block_ / 2;
  }
  char* const chunk = next_;
  next_ += bytes;
  return chunk;
}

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
  next_ = arena_->TakeChunk(size);
  end_ = next_ + size;
  chunk_ = std::min(chunk_ * 2, kLargestChunk);
  return fit();
}

}  // namespace zelmwhatsnew
