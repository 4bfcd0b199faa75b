// The memory of one loaded list's change lines. Internal.
//
// A list of 100,000 rows holds a few hundred thousand small pieces: the
// change lines with their control blocks and their values. From the general
// heap they were freed one by one, scattered over a heap larger than the
// caches, and the walks over an item's change lines stepped through the
// lines of every other item, since the rows of many items interleave in a
// file. The arena takes them from a few large blocks, in lanes: each item
// writes into chunks of its own, so that its change lines and their values
// lie one after the other in the order of the walks, although the loader
// meets them interleaved in a single pass. Nothing is freed before the
// whole arena is, in one step.
//
// The lanes' chunks come from blocks the arena takes from the general heap,
// each half as large again as the one before, so that a list of a few rows
// holds one block and the count of blocks grows with the logarithm of the
// list's size.
//
// Ownership: every change line is a shared_ptr whose control block lies in
// the arena and holds, in its allocator, a shared_ptr to the arena. The
// arena lives as long as any of its change lines does, wherever a host keeps
// one, and goes when the last is released.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace zelmwhatsnew {

class ChangeArena {
 public:
  ChangeArena() = default;
  ChangeArena(const ChangeArena&) = delete;
  ChangeArena& operator=(const ChangeArena&) = delete;
  ~ChangeArena();

  // Where one item's change lines go while the list is built: a run of
  // memory that moves on to a larger chunk when it is full.
  class Lane {
   public:
    explicit Lane(ChangeArena& arena) : arena_(&arena) {}
    void* Allocate(std::size_t bytes, std::size_t alignment);

   private:
    ChangeArena* arena_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t chunk_ = kFirstChunk;
  };

  // Allocates from a lane and keeps the arena alive; deallocation frees
  // nothing, since the arena goes as a whole. The lane is used only by
  // allocate, while the list is built.
  template <typename T>
  class Allocator {
   public:
    using value_type = T;

    Allocator(std::shared_ptr<ChangeArena> arena, Lane& lane) noexcept
        : arena_(std::move(arena)), lane_(&lane) {}
    template <typename U>
    Allocator(const Allocator<U>& other) noexcept  // NOLINT(google-explicit-constructor)
        : arena_(other.arena_), lane_(other.lane_) {}

    T* allocate(std::size_t count) {
      return static_cast<T*>(lane_->Allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* /*block*/, std::size_t /*count*/) noexcept {}

    template <typename U>
    bool operator==(const Allocator<U>& other) const noexcept {
      return arena_ == other.arena_;
    }

   private:
    template <typename U>
    friend class Allocator;

    std::shared_ptr<ChangeArena> arena_;
    Lane* lane_;
  };

  // A T built in the lane's memory, owned as a shared_ptr that keeps the
  // arena alive.
  template <typename T, typename... Args>
  static std::shared_ptr<T> Make(const std::shared_ptr<ChangeArena>& arena, Lane& lane,
                                 Args&&... args) {
    return std::allocate_shared<T>(Allocator<T>(arena, lane), std::forward<Args>(args)...);
  }

 private:
  // An item's first chunk holds a few change lines; chunks double up to the
  // largest, so that an item of a few lines wastes little and one of
  // thousands lies in long runs.
  static constexpr std::size_t kFirstChunk = 1024;
  static constexpr std::size_t kLargestChunk = 64 * 1024;
  static constexpr std::size_t kFirstBlock = 256 * 1024;

  // A block begins with its link to the block taken before it.
  struct Block {
    Block* previous;
  };

  // A chunk of at least bytes, aligned for any type, from the current
  // block or, when the rest of it is too small, from a new one; that rest
  // stays unused.
  char* TakeChunk(std::size_t bytes);

  Block* last_ = nullptr;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_block_ = kFirstBlock;
};

}  // namespace zelmwhatsnew
