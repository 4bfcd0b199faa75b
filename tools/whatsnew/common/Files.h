// Whole-file reads for the program's inputs: every FILE argument of every
// command is read here, so that each takes the same names and streams.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace whatsnew {

// The FILE argument that names standard input.
inline constexpr std::string_view kStandardInputName = "-";

// The bytes of a FILE argument, read to its end: "-" is standard input, any
// other name a file or a readable stream (a pipe, a FIFO, a process
// substitution such as /dev/fd/63, a device). Opening a FIFO waits for its
// writer, as any reader of a FIFO does. Standard input is read once: a
// second "-" throws Error "-: cannot read: standard input was read already
// (only one FILE may be -)". Throws Error "PATH: cannot read: REASON" when
// the path is missing, a folder or unreadable, REASON being the system's
// text ("No such file or directory") or "is a folder".
//
// At most ReadLimit() bytes are read: a larger file, or a stream that
// passes it (/dev/zero), throws Error "PATH: cannot read: larger than the
// read limit of N bytes (raise it with --max-file-size)" in place of growing
// until the system ends the program.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);

// The most bytes a FILE argument may hold: well above any real What's New
// file or profile, and --max-file-size BYTES raises or lowers it.
inline constexpr std::uint64_t kDefaultReadLimit = 256ull * 1024 * 1024;
void SetReadLimit(std::uint64_t bytes);
// For a file that another reader opens (the library's own read of a file to
// validate): throws the Error of a read past ReadLimit() when the path names
// a regular file larger than it, and does nothing otherwise.
void CheckReadLimit(const std::string& path);
std::uint64_t ReadLimit();

// Puts `bytes` in place of the regular file at path (made when missing) in
// one step: they are written to a new file beside it, which then replaces
// it, so that a reader or a crash meets the old file or the new one, never
// a part. The new file
// keeps the old one's permissions; a symbolic link keeps pointing to the
// file it names, which is the one replaced. Throws Error "PATH: cannot
// write: REASON" and leaves the file as it was when any step fails.
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// The reason of a failed read or write of a file, for "PATH: cannot read:
// REASON": the system's text of the errno, "is a folder" for EISDIR.
std::string ReasonOf(int error);

// For a FILE that another reader opens by name (the library's own read of
// a file to validate): the bytes of it when it is read once only ("-", a
// pipe, a FIFO, a device), read as ReadFileBytes reads them, up to
// ReadLimit(); nothing when it opens as a regular file or a folder, or does
// not open, which that reader then reports. What the open gives decides,
// not the name: Windows opens devices (NUL, a named pipe, and under Wine
// the host's /dev/zero) whose status it cannot give by their name, and a
// pipe opened once to look at it would be spent.
std::optional<std::vector<std::uint8_t>> ReadIfStream(const std::string& path);

// Whether the FILE argument is read once only: "-", or a path that names no
// regular file (a pipe, a FIFO, a device). A missing path is no stream.
bool IsStream(const std::string& path);

// The path named by a UTF-8 string, and back: on Windows a narrow string
// would be taken in the ANSI code page.
std::filesystem::path FileSystemPath(const std::string& path);
std::string Utf8Path(const std::filesystem::path& path);

}  // namespace whatsnew
