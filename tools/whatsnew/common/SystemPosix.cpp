#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/System.h"

namespace whatsnew::system {

std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void PrepareStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open returns the lowest free number, which is fd: the ones below it
    // are open by now.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened != fd && opened != -1) ::close(opened);
  }
}

int OpenForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::ptrdiff_t Read(int fd, char* at, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd, at, room);
    if (got >= 0 || errno != EINTR) return got;
  }
}

std::ptrdiff_t Write(int fd, const char* at, std::size_t size) {
  for (;;) {
    const ssize_t written = ::write(fd, at, size);
    if (written >= 0 || errno != EINTR) return written;
  }
}

void Close(int fd) { ::close(fd); }

namespace {

FileStatus StatusFrom(const struct stat& status) {
  if (S_ISREG(status.st_mode))
    return {FileKind::kRegular, static_cast<std::uint64_t>(status.st_size)};
  return {S_ISDIR(status.st_mode) ? FileKind::kFolder : FileKind::kOther, 0};
}

}  // namespace

bool StatusOf(int fd, FileStatus& result) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  result = StatusFrom(status);
  return true;
}

FileStatus StatusOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return StatusFrom(status);
}

int CreateTemporaryFile(const std::string& prefix, const std::string& suffix, std::string& path) {
  std::string name =
      (std::filesystem::temp_directory_path() / (prefix + "XXXXXX" + suffix)).string();
  const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  path = name;
  return fd;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

int CreateFileBeside(const std::string& target, std::string& path) {
  const std::filesystem::path place(target);
  path = (place.parent_path() / ("." + place.filename().string() + ".XXXXXX.tmp")).string();
  const int fd = ::mkostemps(path.data(), 4, O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  // mkstemp makes the file for its owner alone; the rewritten file keeps the
  // target's permissions (a group's write, a world's read), and a new one
  // takes those that a redirection would give it. A file stays its owner's
  // when someone else (root) rewrites it; a user who may not give files away
  // keeps the new one, as with any new file.
  mode_t mode = 0;
  if (::stat(target.c_str(), &status) == 0) {
    mode = status.st_mode & 07777;
    if (::fchown(fd, status.st_uid, status.st_gid) != 0) {
    }
  } else {
    const mode_t mask = ::umask(0);  // the program has one thread: no race
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

bool FlushToDisk(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool MoveIntoPlace(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace whatsnew::system
