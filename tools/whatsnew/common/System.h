// What the program asks of the operating system, one file per system
// (SystemPosix.cpp, SystemWindows.cpp). Paths are UTF-8 on every system;
// failures set errno with the POSIX numbers, whose text ReasonOf gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace whatsnew::system {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// The program's arguments as UTF-8, argv[0] first: argv itself on POSIX
// systems, the wide command line on Windows (argv there is in the ANSI code
// page, which cannot hold every name).
std::vector<std::string> Arguments(int argc, char** argv);

// Called first. Descriptors 0, 1 and 2 that are closed are opened on the
// null device for reading only (POSIX), so that no file the program opens
// takes their numbers; on Windows the three are put in binary mode (no line
// end is rewritten) and a console is written in UTF-16, never through a
// code page.
void PrepareStandardStreams();

// A descriptor of the file for reading, or -1 with errno set.
int OpenForReading(const std::string& path);
// Up to `room` bytes: how many were read (0 at the end), or -1 with errno.
std::ptrdiff_t Read(int fd, char* at, std::size_t room);
// Up to `size` bytes: how many were written, or -1 with errno.
std::ptrdiff_t Write(int fd, const char* at, std::size_t size);
void Close(int fd);

enum class FileKind { kMissing, kRegular, kFolder, kOther };
struct FileStatus {
  FileKind kind = FileKind::kMissing;
  std::uint64_t size = 0;  // of a regular file
};
// false with errno set when the status cannot be read.
bool StatusOf(int fd, FileStatus& status);
// kMissing when the path names nothing (or cannot be looked at).
FileStatus StatusOf(const std::string& path);

// A new file, made for this process alone in the folder for temporary files,
// named PREFIX, random letters, SUFFIX: its descriptor, open for writing, and
// its path; -1 with errno set when none can be made (path is then the
// pattern that was tried).
int CreateTemporaryFile(const std::string& prefix, const std::string& suffix, std::string& path);
// Removes the file; false with errno set when that fails.
bool RemoveFile(const std::string& path);

// A new file in the folder of `target`, named after it (".NAME.", random
// letters, ".tmp"), open for writing, with the permissions of `target` where
// the system has them (those of a new file when `target` is missing): its
// descriptor and path, or -1 with errno set.
int CreateFileBeside(const std::string& target, std::string& path);
// Writes the file's data through to the disk; false with errno set.
bool FlushToDisk(int fd);
// Puts the file `from` in the place of `to` in one step (not named
// ReplaceFile, which windows.h takes for a macro), replacing it: a
// reader sees the old file or the new one, never a part. Both are in one
// folder. false with errno set when that fails.
bool MoveIntoPlace(const std::string& from, const std::string& to);

}  // namespace whatsnew::system
