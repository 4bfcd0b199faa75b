#include "zelmcore/File.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "FileRead.h"

namespace zelm {

zelm_exception ReadError(int error, const UTF8String& path) {
  return zelm_exception(
      "cannot read \"" + std::string(path.data(), path.size()) + "\": " + std::strerror(error),
      -std::int64_t{error});
}

// The path goes through char8_t, so that it is taken as UTF-8 on every
// system (a narrow string is the ANSI code page's on Windows).
UTF16String File::FullPath() const {
  const UTF8String path = UTF16to8(path_);
  const std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::path(std::u8string(path.begin(), path.end())));
  const std::u8string text = absolute.u8string();
  return UTF8to16(UTF8String(text.begin(), text.end()));
}

Future<RecycledMemory> ReadFileToRecycledMemory(const File& file) {
  Promise<RecycledMemory> promise;
  const Future<RecycledMemory> future = promise.GetFuture();
  if (file.StorageType() != kStorageTypeLocal) {
    promise.SetError(std::make_exception_ptr(zelm_exception(
        "unsupported storage type " + std::to_string(file.StorageType()), -std::int64_t{EINVAL})));
    return future;
  }
  GetDefaultExecutor().Post([promise, path = UTF16to8(file.Path())]() mutable {
    try {
      promise.SetValue(ReadWholeFile(path));
    } catch (...) {
      promise.SetError(std::current_exception());
    }
  });
  return future;
}

}  // namespace zelm
