#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "FileRead.h"

namespace zelm {
namespace {

constexpr std::size_t kMinimumReadChunk = 64 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Opening never blocks (a FIFO without a writer would block a plain open),
// and a FIFO is refused rather than read: its reader would wait for a writer
// to close it, for ever if none comes.
int OpenForReading(const UTF8String& path) {
  // A NUL would cut the path short and open some other file.
  if (path.find('\0') != UTF8String::npos) throw ReadError(EINVAL, path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ReadError(errno, path);
  return fd;
}

// Checks the kind of file and restores blocking reads; returns a size hint.
std::size_t PrepareForReading(int fd, const UTF8String& path) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) throw ReadError(errno, path);
  if (S_ISFIFO(status.st_mode)) throw ReadError(EAGAIN, path);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) throw ReadError(errno, path);
  return S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
}

// Reads to the end of the file; a folder fails here with EISDIR.
RecycledMemory ReadToEnd(int fd, std::size_t sizeHint, const UTF8String& path) {
  RecycledMemory bytes;
  std::size_t filled = 0;
  // One byte beyond the expected size, so that the end shows without a second buffer.
  bytes.resize(sizeHint + 1);
  for (;;) {
    if (filled == bytes.size()) bytes.resize(std::max(bytes.size() * 2, kMinimumReadChunk));
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ReadError(errno, path);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

RecycledMemory ReadWholeFile(const UTF8String& path) {
  const FileDescriptor fd(OpenForReading(path));
  const std::size_t sizeHint = PrepareForReading(fd.Get(), path);
  return ReadToEnd(fd.Get(), sizeHint, path);
}

}  // namespace zelm
