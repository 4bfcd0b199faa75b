// Files of the local file system and their asynchronous reading.
#pragma once

#include <cstdint>
#include <vector>

#include "zelmcore/Futures.h"
#include "zelmcore/Strings.h"

namespace zelm {

// Storage type of a File: 0 is the local file system, the only one here.
inline constexpr int kStorageTypeLocal = 0;

class File {
 public:
  File(const UTF16String& path, int storageType) : path_(path), storageType_(storageType) {}

  const UTF16String& Path() const noexcept { return path_; }
  int StorageType() const noexcept { return storageType_; }
  // std::filesystem::absolute of the path as given (not normalized; throws
  // std::filesystem::filesystem_error for an empty path).
  UTF16String FullPath() const;

 private:
  UTF16String path_;
  int storageType_;
};

using RecycledMemory = std::vector<std::uint8_t, STLAllocator<std::uint8_t>>;

// Starts reading the whole file on a thread of the default executor. The
// future fails with a zelm_exception whose code is the negated errno (for
// example -2 for a missing file, -21 for a folder). Reading never waits for
// another process: the file is opened without blocking, and a FIFO (named
// pipe) fails with -EAGAIN (-11) at once, with or without a writer, since
// reading it to its end would wait for its writer to close it. A path that
// holds U+0000 fails with -EINVAL (-22), as does a storage type other than
// kStorageTypeLocal (that future has failed already when it is returned).
Future<RecycledMemory> ReadFileToRecycledMemory(const File& file);

}  // namespace zelm
