// The system half of File.cpp: reading a whole local file, one file per
// system (FilePosix.cpp, FileWindows.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "zelmcore/Errors.h"
#include "zelmcore/File.h"

namespace zelm {

// The failure of reading `path`: a zelm_exception whose code is -error, the
// errno value (the same numbers on every system), with the system's text.
zelm_exception ReadError(int error, const UTF8String& path);

// The bytes of the file at `path` (UTF-8), as File.h's
// ReadFileToRecycledMemory promises them; throws ReadError.
RecycledMemory ReadWholeFile(const UTF8String& path);

}  // namespace zelm
