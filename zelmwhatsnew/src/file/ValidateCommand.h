// The "ValidateWhatsNew" console command: reads a What's New file from disk,
// loads it against the debug database without writing to it, and reports in
// one line whether the file was read. Internal to the library.
#pragma once

#include "zelmcore/Module.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

class ValidateCommand {
 public:
  // Empty arguments: writes the help text and a line end. Otherwise reads the
  // file named by the whole argument text (used as it stands: no trimming,
  // unquoting or splitting) and writes either
  //   Reading What's New file at "FULLPATH" finished
  // or
  //   Failed to read What's New file at "FULLPATH" with result: CODE
  // each ended by CR LF and a flush. A parse that throws writes nothing; the
  // exception goes to the core library's exception log.
  static void Execute(const UTF16String& arguments, zelm::UTF16OutputStream& output);
};

// The command's name and help text, as registered.
const UTF16String& ValidateCommandName();
const UTF16String& ValidateCommandHelp();

// Loads the text with the stages of InitWithData against a store that reads
// the debug database and never writes. The object is returned by value.
FeatureListData TestParseWhatsNewData(const UTF8String& data);

}  // namespace zelmwhatsnew
