#include "common/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "common/Error.h"
#include "common/System.h"

namespace whatsnew {

namespace {

constexpr std::size_t kStreamChunk = 64 * 1024;

std::uint64_t& Limit() {
  static std::uint64_t limit = kDefaultReadLimit;
  return limit;
}

[[noreturn]] void FailToRead(const std::string& path, const std::string& reason) {
  throw Error(path + ": cannot read: " + reason);
}

[[noreturn]] void FailPastLimit(const std::string& path) {
  FailToRead(path, "larger than the read limit of " + std::to_string(Limit()) +
                       " bytes (raise it with --max-file-size)");
}

// The descriptor of a FILE argument, closed at the end unless it is
// standard input, which belongs to the program.
class Input {
 public:
  // Takes over `fd`, a descriptor of `path` open for reading.
  Input(const std::string& path, int fd) : path_(path), fd_(fd) {}
  explicit Input(const std::string& path) : path_(path) {
    if (path == kStandardInputName) {
      static bool taken = false;
      if (taken) FailToRead(path, "standard input was read already (only one FILE may be -)");
      taken = true;
      fd_ = system::kStandardInput;
      return;
    }
    // A NUL would cut the path short and open some other file.
    if (path.find('\0') != std::string::npos) FailToRead(path, ReasonOf(EINVAL));
    fd_ = system::OpenForReading(path);
    if (fd_ < 0) FailToRead(path, ReasonOf(errno));
  }
  ~Input() {
    if (fd_ != system::kStandardInput) system::Close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  system::FileStatus Status() const {
    system::FileStatus status;
    if (!system::StatusOf(fd_, status)) FailToRead(path_, ReasonOf(errno));
    return status;
  }

  // The size of a regular file, 0 for a stream, whose size is unknown.
  std::size_t SizeHint() const {
    const system::FileStatus status = Status();
    if (status.kind == system::FileKind::kFolder) FailToRead(path_, ReasonOf(EISDIR));
    return status.kind == system::FileKind::kRegular ? static_cast<std::size_t>(status.size) : 0;
  }

  const std::string& Path() const { return path_; }

  // Reads at most `room` bytes to `at`; returns how many, 0 at the end.
  std::size_t ReadInto(char* at, std::size_t room) const {
    const std::ptrdiff_t got = system::Read(fd_, at, room);
    if (got < 0) FailToRead(path_, ReasonOf(errno));
    return static_cast<std::size_t>(got);
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// The whole input: a regular file in one read into a buffer one byte larger
// than its size, which shows the end without a second buffer; a stream, or
// a file that grew, in pieces.
template <typename Buffer>
Buffer ReadWhole(const Input& input) {
  const std::string& path = input.Path();
  const std::uint64_t limit = Limit();
  const auto tooLarge = [&path] { FailPastLimit(path); };
  const std::size_t size = input.SizeHint();
  if (size > limit) tooLarge();
  // One byte past the limit shows that a stream passes it.
  const std::size_t most = static_cast<std::size_t>(
      std::min<std::uint64_t>(limit, std::numeric_limits<std::size_t>::max() - 1) + 1);
  Buffer buffer;
  buffer.resize(size + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == buffer.size()) {
      if (filled >= most) tooLarge();
      buffer.resize(std::min(std::max(buffer.size() * 2, kStreamChunk), most));
    }
    const std::size_t got =
        input.ReadInto(reinterpret_cast<char*>(buffer.data()) + filled, buffer.size() - filled);
    if (got == 0) break;
    filled += got;
  }
  if (filled > limit) tooLarge();
  buffer.resize(filled);
  return buffer;
}

}  // namespace

std::string ReadFileText(const std::string& path) { return ReadWhole<std::string>(Input(path)); }

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  return ReadWhole<std::vector<std::uint8_t>>(Input(path));
}

std::optional<std::vector<std::uint8_t>> ReadIfStream(const std::string& path) {
  if (path == kStandardInputName) return ReadFileBytes(path);
  if (path.find('\0') != std::string::npos) return std::nullopt;
  const int fd = system::OpenForReading(path);
  if (fd < 0) return std::nullopt;
  const Input input(path, fd);
  const system::FileKind kind = input.Status().kind;
  if (kind == system::FileKind::kRegular || kind == system::FileKind::kFolder) return std::nullopt;
  return ReadWhole<std::vector<std::uint8_t>>(input);
}

void SetReadLimit(std::uint64_t bytes) { Limit() = bytes; }
std::uint64_t ReadLimit() { return Limit(); }

void CheckReadLimit(const std::string& path) {
  std::error_code error;
  const std::filesystem::path named = FileSystemPath(path);
  if (!std::filesystem::is_regular_file(named, error)) return;
  const std::uintmax_t size = std::filesystem::file_size(named, error);
  if (!error && size > Limit()) FailPastLimit(path);
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
  auto fail = [&path](int error) { throw Error(path + ": cannot write: " + ReasonOf(error)); };
  std::error_code error;
  std::string target = path;
  if (std::filesystem::is_symlink(FileSystemPath(path), error)) {
    const std::filesystem::path named = std::filesystem::canonical(FileSystemPath(path), error);
    if (error) fail(error.value());
    target = Utf8Path(named);
  }
  // A missing file is made; a folder or a device is not replaced.
  const system::FileKind kind = system::StatusOf(target).kind;
  if (kind == system::FileKind::kFolder) fail(EISDIR);
  if (kind == system::FileKind::kOther) fail(EINVAL);
  std::string temporary;
  const int fd = system::CreateFileBeside(target, temporary);
  if (fd < 0) fail(errno);
  for (std::size_t done = 0; done < bytes.size();) {
    const std::ptrdiff_t written = system::Write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) {
      const int reason = written < 0 ? errno : EIO;
      system::Close(fd);
      system::RemoveFile(temporary);
      fail(reason);
    }
    done += static_cast<std::size_t>(written);
  }
  if (!system::FlushToDisk(fd)) {
    const int reason = errno;
    system::Close(fd);
    system::RemoveFile(temporary);
    fail(reason);
  }
  system::Close(fd);
  if (!system::MoveIntoPlace(temporary, target)) {
    const int reason = errno;
    system::RemoveFile(temporary);
    fail(reason);
  }
}

std::string ReasonOf(int error) { return error == EISDIR ? "is a folder" : std::strerror(error); }

bool IsStream(const std::string& path) {
  if (path == kStandardInputName) return true;
  return system::StatusOf(path).kind == system::FileKind::kOther;
}

std::filesystem::path FileSystemPath(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace whatsnew
