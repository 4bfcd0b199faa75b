/*
 * Lets the command line run console commands from zelm's registry, either ValidateWhatsNew on one
 * file or a command chosen by name. The two SetUp functions declare the arguments and, when the
 * parser calls back, store a closure in run; the work starts when that closure is called. Both
 * paths end in RunCommand, which prints the output as it comes and returns it too. The command's
 * result number is ignored, so RunValidate judges success by how the returned text begins.
 */
#include "console/Console.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>

#include "common/Error.h"
#include "common/Files.h"
#include "common/System.h"
#include "common/Utf8.h"
#include "zelmcore/Module.h"

namespace whatsnew::console {
namespace {

// Runs a registered command; its output goes to stdout as UTF-8 at every
// flush and is also returned.
std::string RunCommand(const std::string& name, const std::string& arguments) {
  std::string written;
  int ignoredResult = 0;
  bool found = false;
  {
    // The inner block ends the stream's life before written is used, as the callback holds a
    // reference to it.
    zelm::UTF16OutputStream output([&written](const zelm::UTF16String& text) {
      const std::string utf8 = ToStd(text);
      written += utf8;
      std::cout << utf8 << std::flush;
    });
    found = zelm::CommandRegistry::RunCommand(
        zelm::UTF8to16(ToUTF8(name)), zelm::UTF8to16(ToUTF8(arguments)), output, ignoredResult);
  }
  if (!found) throw Error("no command " + name + " (whatsnew console lists them)");
  return written;
}

// A text shorter than the prefix simply compares unequal; position 0 is valid even for an empty
// text, so nothing is thrown.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The reason a failed read gives, from the command's line "... with
// result: -N", N being the errno.
std::string ReadFailureReason(const std::string& written) {
  constexpr std::string_view kResult = "with result: -";
  // Searches from the end, so that the same words earlier in the output, in a path for instance,
  // are not taken for the result.
  const std::size_t at = written.rfind(kResult);
  int error = 0;
  if (at != std::string::npos) {
    const char* digits = written.data() + at + kResult.size();
    // The minus sign belongs to the marker, so "with result: -2" yields 2. Without readable digits
    // error stays 0, and the general reason is given.
    std::from_chars(digits, written.data() + written.size(), error);
  }
  return error > 0 ? ReasonOf(error) : "the command could not read it";
}

// A regular file holding the bytes of a stream (standard input, a pipe),
// which the command can read only as a file; removed at the end.
class SpooledStream {
 public:
  SpooledStream(const std::string& stream, const std::vector<std::uint8_t>& bytes) {
    std::string name;
    const int fd = system::CreateTemporaryFile("whatsnew-validate-", ".csv", name);
    if (fd < 0) throw Error(name + ": cannot write a copy of " + stream + ": " + ReasonOf(errno));
    path_ = name;
    std::size_t written = 0;
    // One write may take fewer bytes than offered, so the loop goes on from where the last one
    // stopped.
    while (written < bytes.size()) {
      const std::ptrdiff_t wrote = system::Write(
          fd, reinterpret_cast<const char*>(bytes.data()) + written, bytes.size() - written);
      if (wrote < 0) {
        // Saved first, because closing the descriptor may change errno.
        const int error = errno;
        system::Close(fd);
        throw Error(path_ + ": cannot write a copy of " + stream + ": " + ReasonOf(error));
      }
      written += static_cast<std::size_t>(wrote);
    }
    system::Close(fd);
  }
  ~SpooledStream() {
    if (!path_.empty()) system::RemoveFile(path_);
  }
  // A copy would remove the same file a second time, or while the other object still needs it.
  SpooledStream(const SpooledStream&) = delete;
  SpooledStream& operator=(const SpooledStream&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void ListCommands() {
  for (const auto& command : zelm::CommandRegistry::GetCommands()) {
    const std::string name = ToStd(command.name);
    const std::string help = ToStd(command.help);
    // Help texts normally begin with the command's name.
    std::cout << (StartsWith(help, name) ? help : name + " - " + help) << "\n";
  }
}

}  // namespace

void SetUpValidateCommand(CLI::App& command, Run& run) {
  command.description("Run the console command ValidateWhatsNew on FILE and print what it writes");
  // Shared with the closure, because the parser fills the string after this function has returned
  // and the command reads it later still. run is held by reference and must outlive the parse.
  auto file = std::make_shared<std::string>();
  command
      .add_option("FILE", *file,
                  "The What's New file, used whole as the argument text; - is standard input")
      ->required();
  command.callback([&run, file] { run = [file] { return RunValidate(*file); }; });
}

void SetUpConsoleCommand(CLI::App& command, Run& run) {
  command.description(
      "Run a registered console command (ARGS joined by blanks); list them without one");
  command.prefix_command();  // everything after COMMAND is its arguments, dashes included
  auto name = std::make_shared<std::optional<std::string>>();
  command.add_option("COMMAND", *name, "The console command; the words after it are its ARGS");
  command.callback([&run, &command, name] {
    // The words left after COMMAND are copied at this point, once parsing has collected them; name
    // stays empty when no COMMAND was given.
    run = [name, args = command.remaining()] { return RunConsole(*name, args); };
  });
}

int RunValidate(const std::string& file) {
  // Declared out here so that the temporary file exists until the command has read it and the
  // function ends.
  std::optional<SpooledStream> spooled;
  if (!file.empty()) {
    if (const auto bytes = ReadIfStream(file)) {
      spooled.emplace(file, *bytes);
    } else {
      CheckReadLimit(file);
    }
  }
  const std::string written = RunCommand("ValidateWhatsNew", spooled ? spooled->Path() : file);
  // An empty name is still run first, so the command's own output appears before this error.
  if (file.empty()) throw Error("no file given");
  if (StartsWith(written, "Failed to read")) {
    // Names the file as the user gave it, not the temporary copy.
    throw Error(file + ": cannot read: " + ReadFailureReason(written));
  }
  if (!StartsWith(written, "Reading What's New file at")) {
    throw Error(file + ": could not be loaded");
  }
  return 0;
}

int RunConsole(const std::optional<std::string>& command, const std::vector<std::string>& args) {
  if (!command) {
    ListCommands();
    return 0;
  }
  std::string arguments;
  // Word boundaries are lost in joining: the words "a" and "b c" reach the command as "a b c".
  for (std::size_t i = 0; i < args.size(); ++i) arguments += (i == 0 ? "" : " ") + args[i];
  // The returned text is dropped, as it has already been printed; an unknown name throws Error.
  RunCommand(*command, arguments);
  return 0;
}

}  // namespace whatsnew::console
