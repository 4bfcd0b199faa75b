#include "common/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/Error.h"

namespace whatsnew {

namespace {

// Throws unless the path names a regular file. Only regular files are read:
// a FIFO without a writer would block the open forever, and devices never
// end.
void CheckReadable(const std::string& path) {
  std::error_code ignored;
  const auto status = std::filesystem::status(path, ignored);
  if (std::filesystem::is_directory(status)) throw Error(path + ": cannot read: is a folder");
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw Error(path + ": cannot read: not a regular file");
  }
}

// The whole file in one read into a buffer of its size, and whatever it has
// grown by since its size was taken.
template <typename Buffer>
Buffer ReadWhole(const std::string& path) {
  CheckReadable(path);
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw Error(path + ": cannot read: " + std::strerror(errno));
  std::streamoff size = in.tellg();
  if (size < 0) {  // no size to be had: read it all in pieces
    in.clear();
    size = 0;
  }
  in.seekg(0);
  Buffer buffer(static_cast<std::size_t>(size), 0);
  in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
  buffer.resize(static_cast<std::size_t>(in.gcount()));
  char more[4096];
  while (in && !in.eof()) {
    in.read(more, sizeof more);
    buffer.insert(buffer.end(), more, more + in.gcount());
  }
  if (in.bad()) throw Error(path + ": cannot read: " + std::strerror(errno));
  return buffer;
}

}  // namespace

std::string ReadFileText(const std::string& path) { return ReadWhole<std::string>(path); }

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  return ReadWhole<std::vector<std::uint8_t>>(path);
}

}  // namespace whatsnew
