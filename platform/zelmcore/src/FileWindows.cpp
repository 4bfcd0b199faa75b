#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>

#include "FileRead.h"

namespace zelm {
namespace {

constexpr std::size_t kMinimumReadChunk = 64 * 1024;

// The errno value that stands for a Windows error in the codes of the
// futures, the same numbers a POSIX system gives for the same cause.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// The UTF-8 path as the wide-character API takes it; invalid UTF-8 names
// no file.
std::wstring WidePath(const UTF8String& path) {
  if (path.empty()) return {};
  if (path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw ReadError(EINVAL, path);
  }
  const int size = static_cast<int>(path.size());
  const int wide =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
  if (wide <= 0) throw ReadError(EINVAL, path);
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, result.data(), wide);
  return result;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { ::CloseHandle(handle_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Opens without waiting for anyone: other readers and writers share the
// file, and a folder opens (backup semantics) so that it fails below as a
// folder rather than as a refused access.
HANDLE OpenForReading(const UTF8String& path) {
  // A NUL would cut the path short and open some other file.
  if (path.find('\0') != UTF8String::npos) throw ReadError(EINVAL, path);
  const std::wstring wide = WidePath(path);
  const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw ReadError(ErrnoOf(::GetLastError()), path);
  return handle;
}

// Checks the kind of file; returns a size hint. A pipe is refused, as a
// FIFO is on POSIX systems: reading it to its end waits for its writer.
std::size_t PrepareForReading(HANDLE handle, const UTF8String& path) {
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_PIPE) throw ReadError(EAGAIN, path);
  if (type != FILE_TYPE_DISK) return 0;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) {
    throw ReadError(ErrnoOf(::GetLastError()), path);
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw ReadError(EISDIR, path);
  }
  const std::uint64_t size =
      (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  return static_cast<std::size_t>(size);
}

RecycledMemory ReadToEnd(HANDLE handle, std::size_t sizeHint, const UTF8String& path) {
  RecycledMemory bytes;
  std::size_t filled = 0;
  // One byte beyond the expected size, so that the end shows without a second buffer.
  bytes.resize(sizeHint + 1);
  for (;;) {
    if (filled == bytes.size()) bytes.resize(std::max(bytes.size() * 2, kMinimumReadChunk));
    const DWORD room = static_cast<DWORD>(
        std::min<std::size_t>(bytes.size() - filled, std::numeric_limits<DWORD>::max()));
    DWORD got = 0;
    if (!::ReadFile(handle, bytes.data() + filled, room, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      throw ReadError(ErrnoOf(error), path);
    }
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

RecycledMemory ReadWholeFile(const UTF8String& path) {
  const Handle handle(OpenForReading(path));
  const std::size_t sizeHint = PrepareForReading(handle.Get(), path);
  return ReadToEnd(handle.Get(), sizeHint, path);
}

}  // namespace zelm
