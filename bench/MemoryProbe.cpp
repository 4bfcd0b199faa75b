// Measures the heap a load takes: every operator new and delete of the
// process is counted (as the usable size of the block malloc hands out), so
// the figures are the same on every run. Prints one JSON object per load.
//
//   zelmwhatsnew_memory_probe [rows [features]]
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "Generator.h"
#include "Store.h"
#include "zelmappsupport/HostConfig.h"
#include "zelmcore/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

// Both counters are plain zero-initialized integers, so allocations made before main already count
// correctly, but they are not atomic: the figures hold only while one thread allocates.
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* CountedAllocate(std::size_t size) {
  // malloc may return null for zero bytes, which the next line would take for failure, while
  // operator new must return a real pointer.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  // Adds the usable size, not the requested one, because CountedFree gets only the pointer and
  // must subtract exactly what was added here.
  liveBytes += malloc_usable_size(block);
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  return block;
}

// The memory resources of the standard library ask for aligned blocks.
void* CountedAllocate(std::size_t size, std::align_val_t alignment) {
  // posix_memalign rejects alignments below the size of a pointer, so with 8-byte pointers a
  // request for 4 is raised to 8.
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
  void* block = nullptr;
  if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
  liveBytes += malloc_usable_size(block);
  if (liveBytes > peakBytes) peakBytes = liveBytes;
  return block;
}

// Serves both allocators, since free also takes blocks from posix_memalign. The size has to be
// read before the block is released.
void CountedFree(void* block) noexcept {
  if (block == nullptr) return;
  liveBytes -= malloc_usable_size(block);
  std::free(block);
}

std::size_t ChangeLines(const zelmwhatsnew::FeatureListData& list) {
  std::size_t lines = 0;
  for (const auto& [key, item] : list.GetFeatureItems()) lines += item->GetAllChanges().size();
  return lines;
}

std::size_t MallocInUse() {
  // Adds the bytes in use in the arenas to those in blocks mapped separately, which malloc uses
  // for large requests and counts apart.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would end the process, so failure becomes the null
  // that nothrow callers test for.
  try {
    return CountedAllocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
// The size passed by the compiler is ignored: it can be smaller than the usable size that was
// counted.
void operator delete(void* block, std::size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, std::size_t) noexcept { CountedFree(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { CountedFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { CountedFree(block); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return CountedAllocate(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return CountedAllocate(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept { CountedFree(block); }
void operator delete[](void* block, std::align_val_t) noexcept { CountedFree(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { CountedFree(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { CountedFree(block); }

int main(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::stoul(argv[1]) : 100000;
  const std::size_t features = argc > 2 ? std::stoul(argv[2]) : 50;

  zelm::config::SetClientVersion("25.3");
  zelm::config::SetClientBuildNumber("120");
  zelmbench::InstallBetaRegistry(features);
  const zelm::UTF8String text = zelmbench::GenerateWhatsNewText({rows, features});
  const zelmbench::MemoryStore store;

  // The text, the registry and the store exist before the load and are not
  // counted; everything the load allocates on top of them is.
  const std::size_t before = liveBytes;
  const std::size_t mallocBefore = MallocInUse();
  // Generating the text may have pushed the peak above the current level. With 50 MB live, an
  // earlier peak of 80 and a load reaching 70, this reset gives 20 MB instead of 30.
  peakBytes = before;
  // Held on the heap so that the list object itself is counted too.
  auto list = std::make_unique<zelmwhatsnew::FeatureListData>(text, store.Get(), store.Set());
  const std::size_t peak = peakBytes - before;
  const std::size_t retained = liveBytes - before;
  const std::size_t mallocRetained = MallocInUse() - mallocBefore;
  const std::size_t lines = ChangeLines(*list);
  // A list without change lines reports 0.0 per line, as a division by zero would print inf or
  // nan, which JSON does not allow.
  const double perLine = lines == 0 ? 0.0 : 1.0 / static_cast<double>(lines);

  std::printf(
      "{\"rows\": %zu, \"features\": %zu, \"text_bytes\": %zu, \"change_lines\": %zu, "
      "\"peak_bytes\": %zu, \"retained_bytes\": %zu, \"malloc_retained_bytes\": %zu, "
      "\"peak_per_line\": %.1f, \"retained_per_line\": %.1f}\n",
      rows, features, text.size(), lines, peak, retained, mallocRetained,
      static_cast<double>(peak) * perLine, static_cast<double>(retained) * perLine);
  return 0;
}
