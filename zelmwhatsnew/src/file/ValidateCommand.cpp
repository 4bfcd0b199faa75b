// The "ValidateWhatsNew" console command.
#include "file/ValidateCommand.h"

#include <chrono>
#include <cstdint>
#include <memory>

#include "zelmcore/DebugDatabase.h"
#include "zelmcore/File.h"
#include "zelmcore/Futures.h"

namespace zelmwhatsnew {
namespace {

// How long the validation waits for the read and the parse: 24 hours.
constexpr std::chrono::nanoseconds kValidationWaitLimit{86'400'000'000'000};

// What the read continuation uses, owned jointly by the validation and the
// continuation. The continuation writes its line into a stream of its own;
// the validation copies that text to the console only once the continuation
// has ended. A continuation still running when the wait gives up thus never
// touches the caller's output stream or a released file object.
struct Validation {
  explicit Validation(const UTF16String& path)
      : file(path, zelm::kStorageTypeLocal),
        report([this](const UTF16String& text) { reported += text; }) {}

  zelm::File file;
  UTF16String reported;
  zelm::UTF16OutputStream report;  // declared last: its final flush still reaches `reported`
};

void WriteLineEnd(zelm::UTF16OutputStream& output) {
  output << UTF16String(u"\r\n");
  output.Flush();
}

// The read bytes taken as UTF-8 byte for byte; no bytes give an empty text.
UTF8String BytesAsText(const zelm::RecycledMemory& bytes) {
  UTF8String text;
  if (!bytes.empty()) text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text;
}

void ReportRead(Validation& validation, const zelm::Future<zelm::RecycledMemory>& read) {
  const std::int64_t result = zelm::ExtractResultFromException(read.GetError());
  if (result < 0) {
    validation.report << "Failed to read What's New file at \"" << validation.file.FullPath()
                      << "\" with result: " << result;
  } else {
    // A non-negative result counts as success even if the future holds an
    // error; there are no bytes then.
    TestParseWhatsNewData(read.GetError() ? UTF8String() : BytesAsText(read.Get()));
    validation.report << "Reading What's New file at \"" << validation.file.FullPath()
                      << "\" finished";
  }
  WriteLineEnd(validation.report);
}

void Validate(const UTF16String& arguments, zelm::UTF16OutputStream& output) {
  auto validation = std::make_shared<Validation>(arguments);
  const zelm::Future<zelm::RecycledMemory> read = zelm::ReadFileToRecycledMemory(validation->file);
  const zelm::Future<void> reported =
      read.Then([validation](const zelm::Future<zelm::RecycledMemory>& result) {
        ReportRead(*validation, result);
      });
  const auto deadline = std::chrono::steady_clock::now() + kValidationWaitLimit;
  // Ready means the continuation has ended; after the deadline its text is
  // left to it and nothing is written.
  if (zelm::WaitForUntypedUntil(reported, deadline, true) && !validation->reported.empty()) {
    output << validation->reported;
    output.Flush();
  }
}

}  // namespace

void ValidateCommand::Execute(const UTF16String& arguments, zelm::UTF16OutputStream& output) {
  if (arguments.empty()) {
    output << ValidateCommandHelp();
    WriteLineEnd(output);
    return;
  }
  zelm::ExecuteTopLevelFunction([&arguments, &output] { Validate(arguments, output); });
}

FeatureListData TestParseWhatsNewData(const UTF8String& data) {
  FeatureListData list(
      [](const UTF8String& key) { return zelm::DebugDatabase::Instance().GetEntry(key); },
      [](const UTF8String&, const UTF8String&) {});
  list.InitWithData(data);
  return list;
}

}  // namespace zelmwhatsnew
