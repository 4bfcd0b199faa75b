#include "common/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/Error.h"

namespace whatsnew {

namespace {

constexpr std::size_t kStreamChunk = 64 * 1024;

[[noreturn]] void FailToRead(const std::string& path, const std::string& reason) {
  throw Error(path + ": cannot read: " + reason);
}

// The descriptor of a FILE argument, closed at the end unless it is
// standard input, which belongs to the program.
class Input {
 public:
  explicit Input(const std::string& path) : path_(path) {
    if (path == kStandardInputName) {
      static bool taken = false;
      if (taken) FailToRead(path, "standard input was read already (only one FILE may be -)");
      taken = true;
      fd_ = STDIN_FILENO;
      return;
    }
    // A NUL would cut the path short and open some other file.
    if (path.find('\0') != std::string::npos) FailToRead(path, ReasonOf(EINVAL));
    do {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) FailToRead(path, ReasonOf(errno));
  }
  ~Input() {
    if (fd_ != STDIN_FILENO) ::close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The size of a regular file, 0 for a stream, whose size is unknown.
  std::size_t SizeHint() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) FailToRead(path_, ReasonOf(errno));
    if (S_ISDIR(status.st_mode)) FailToRead(path_, ReasonOf(EISDIR));
    return S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
  }

  // Reads at most `room` bytes to `at`; returns how many, 0 at the end.
  std::size_t ReadInto(char* at, std::size_t room) const {
    for (;;) {
      const ssize_t got = ::read(fd_, at, room);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) FailToRead(path_, ReasonOf(errno));
    }
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// The whole input: a regular file in one read into a buffer one byte larger
// than its size, which shows the end without a second buffer; a stream, or
// a file that grew, in pieces.
template <typename Buffer>
Buffer ReadWhole(const std::string& path) {
  const Input input(path);
  Buffer buffer;
  buffer.resize(input.SizeHint() + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == buffer.size()) buffer.resize(std::max(buffer.size() * 2, kStreamChunk));
    const std::size_t got =
        input.ReadInto(reinterpret_cast<char*>(buffer.data()) + filled, buffer.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  buffer.resize(filled);
  return buffer;
}

}  // namespace

std::string ReadFileText(const std::string& path) { return ReadWhole<std::string>(path); }

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  return ReadWhole<std::vector<std::uint8_t>>(path);
}

std::string ReasonOf(int error) { return error == EISDIR ? "is a folder" : std::strerror(error); }

bool IsStream(const std::string& path) {
  if (path == kStandardInputName) return true;
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

}  // namespace whatsnew
