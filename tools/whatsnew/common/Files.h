// Whole-file reads for the program's inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace whatsnew {

// The file's bytes. Throws Error "PATH: cannot read: REASON" when the path is
// missing, a folder, not a regular file (a FIFO, a device) or unreadable.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);

}  // namespace whatsnew
