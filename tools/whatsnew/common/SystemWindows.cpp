#include <windows.h>
// shellapi.h needs the types that windows.h declares.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <limits>
#include <random>
#include <streambuf>

#include "common/System.h"

namespace whatsnew::system {
namespace {

// UTF-8 to UTF-16 and back, through the system's converters. Invalid UTF-8
// names no file: the empty result, with errno EINVAL, is the caller's cue.
bool Widen(const char* text, std::size_t size, std::wstring& wide) {
  wide.clear();
  if (size == 0) return true;
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text,
                                           static_cast<int>(size), nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(size), wide.data(),
                        length);
  return true;
}

bool WidePath(const std::string& path, std::wstring& wide) {
  if (path.find('\0') != std::string::npos || !Widen(path.data(), path.size(), wide)) {
    errno = EINVAL;
    return false;
  }
  return true;
}

std::string Narrow(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

// The length of the longest prefix of `text` that ends on a whole UTF-8
// sequence, so that a character cut between two writes is written whole.
std::size_t WholeSequences(const char* text, std::size_t size) {
  std::size_t back = 0;
  while (back < size && back < 4 &&
         (static_cast<unsigned char>(text[size - 1 - back]) & 0xC0) == 0x80) {
    ++back;
  }
  if (back == size) return size;
  const auto lead = static_cast<unsigned char>(text[size - 1 - back]);
  const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return wanted > back + 1 ? size - 1 - back : size;
}

// A console takes UTF-16 through WriteConsoleW: bytes written to it would be
// read in its code page, which mangles anything but ASCII. Returns false
// when `fd` is no console.
bool WriteConsole(int fd, const char* at, std::size_t size, std::ptrdiff_t& written) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return false;
  std::size_t whole = WholeSequences(at, std::min<std::size_t>(size, 1 << 16));
  // A lone broken sequence is written as it is (it shows as U+FFFD).
  if (whole == 0) whole = std::min<std::size_t>(size, 1 << 16);
  std::wstring wide;
  if (!Widen(at, whole, wide)) {
    // Not UTF-8: each byte as the replacement character would hide where it
    // was; the system's lenient conversion keeps the rest readable.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, at, static_cast<int>(whole), nullptr, 0);
    wide.resize(static_cast<std::size_t>(std::max(length, 0)));
    ::MultiByteToWideChar(CP_UTF8, 0, at, static_cast<int>(whole), wide.data(), length);
  }
  const wchar_t* next = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    DWORD done = 0;
    if (!::WriteConsoleW(handle, next, static_cast<DWORD>(left), &done, nullptr) || done == 0) {
      errno = EIO;
      written = -1;
      return true;
    }
    next += done;
    left -= done;
  }
  written = static_cast<std::ptrdiff_t>(whole);
  return true;
}

// std::cerr through Write, so that the messages reach a console as UTF-16
// too. Unbuffered, as std::cerr is.
class ErrorOutput : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* at, std::streamsize size) override {
    std::streamsize done = 0;
    while (done < size) {
      const std::ptrdiff_t written =
          Write(kStandardError, at + done, static_cast<std::size_t>(size - done));
      if (written <= 0) break;
      done += written;
    }
    return done;
  }
};

// A new file at the path that pathWith(letters) gives for six random
// letters, open for writing and not inherited by child processes: its
// descriptor and path. Other letters are tried while the path is taken, a
// hundred times at most; -1 with errno set when none can be made.
template <typename PathWith>
int CreateNewFile(const PathWith& pathWith, std::string& path) {
  std::random_device seed;
  std::mt19937 random(seed());
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string letters;
    for (int i = 0; i < 6; ++i) letters += kLetters[random() % (sizeof kLetters - 1)];
    const std::u8string utf8 = pathWith(letters);
    path.assign(utf8.begin(), utf8.end());
    std::wstring wide;
    if (!WidePath(path, wide)) return -1;
    const int fd = ::_wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void PrepareStandardStreams() {
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) ::_setmode(fd, _O_BINARY);
  static ErrorOutput errorOutput;
  std::cerr.rdbuf(&errorOutput);
}

int OpenForReading(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return -1;
  const int fd = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  // Windows refuses to open a folder as "access denied"; the reason a user
  // can act on is the one POSIX gives.
  if (fd == -1 && errno == EACCES) {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      errno = EISDIR;
    }
  }
  return fd;
}

std::ptrdiff_t Read(int fd, char* at, std::size_t room) {
  return ::_read(fd, at, static_cast<unsigned>(std::min<std::size_t>(room, 1u << 30)));
}

std::ptrdiff_t Write(int fd, const char* at, std::size_t size) {
  std::ptrdiff_t written = 0;
  if (WriteConsole(fd, at, size, written)) return written;
  return ::_write(fd, at, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

void Close(int fd) { ::_close(fd); }

namespace {

FileStatus StatusFrom(const struct _stat64& status) {
  if ((status.st_mode & _S_IFMT) == _S_IFREG) {
    return {FileKind::kRegular, static_cast<std::uint64_t>(status.st_size)};
  }
  return {(status.st_mode & _S_IFMT) == _S_IFDIR ? FileKind::kFolder : FileKind::kOther, 0};
}

}  // namespace

bool StatusOf(int fd, FileStatus& result) {
  struct _stat64 status {};
  if (::_fstat64(fd, &status) != 0) return false;
  result = StatusFrom(status);
  return true;
}

FileStatus StatusOf(const std::string& path) {
  std::wstring wide;
  struct _stat64 status {};
  if (!WidePath(path, wide) || ::_wstat64(wide.c_str(), &status) != 0) return {};
  return StatusFrom(status);
}

int CreateTemporaryFile(const std::string& prefix, const std::string& suffix, std::string& path) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  return CreateNewFile(
      [&](const std::string& letters) { return (folder / (prefix + letters + suffix)).u8string(); },
      path);
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  if (!WidePath(from, wideFrom) || !WidePath(to, wideTo)) return false;
  // A reader that holds `to` open (a browser, a server, a watcher) keeps it
  // from being replaced while it reads: it is tried again for a second.
  DWORD error = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    error = ::GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    ::Sleep(20);
  }
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      errno = EACCES;
      break;
    default:
      errno = EIO;
  }
  return false;
}

bool RemoveFile(const std::string& path) {
  std::wstring wide;
  return WidePath(path, wide) && ::_wunlink(wide.c_str()) == 0;
}

int CreateFileBeside(const std::string& target, std::string& path) {
  const std::filesystem::path place(std::u8string(target.begin(), target.end()));
  return CreateNewFile(
      [&](const std::string& letters) {
        const std::u8string tag(letters.begin(), letters.end());
        return (place.parent_path() /
                (u8"." + place.filename().u8string() + u8"." + tag + u8".tmp"))
            .u8string();
      },
      path);
}

bool FlushToDisk(int fd) { return ::_commit(fd) == 0; }

}  // namespace whatsnew::system
