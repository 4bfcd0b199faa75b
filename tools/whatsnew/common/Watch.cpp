#include "common/Watch.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <system_error>
#include <utility>

#include "common/Error.h"
#include "common/Files.h"
#include "common/Options.h"
#include "common/Output.h"
#include "common/Signals.h"
#include "common/System.h"

namespace whatsnew {
namespace {

namespace fs = std::filesystem;

// A change within this much of the file's time of last change may hide
// behind a second one of the same size and the same time (file systems
// count time in steps of up to two seconds): the contents are looked at
// again while the file is this young.
constexpr auto kRecent = std::chrono::seconds(3);

// After this many looks that each found the file changed again, the output
// is written anyway: a file that is written without a pause still gets one.
constexpr int kMostUnsettledLooks = 10;

struct Reload {
  std::string projectFile;
  std::function<Run()> reparse;
};

Reload& CommandLineReload() {
  static Reload reload;
  return reload;
}

// Set while the command line is read again: the command's WatchAndWrite
// hands its command over here in place of watching.
std::optional<WatchedCommand>* reloadedCommand = nullptr;

// What a look at a path saw. Two looks are the same file when they agree
// on whether it could be read, its size and the hash of its contents; the
// time and size only spare reading it again.
struct Look {
  bool readable = false;
  std::uintmax_t size = 0;
  fs::file_time_type changed{};
  std::size_t hash = 0;

  bool SameContents(const Look& other) const {
    return readable == other.readable && size == other.size && hash == other.hash;
  }
};

Look LookAt(const std::string& path, const Look* before) {
  Look look;
  std::error_code error;
  const fs::path at = FileSystemPath(path);
  look.changed = fs::last_write_time(at, error);
  if (error) return look;
  look.size = fs::file_size(at, error);
  if (error) return look;
  // A time ahead of the clock (another machine's, on a shared folder) is
  // not taken as recent for ever.
  const auto age = fs::file_time_type::clock::now() - look.changed;
  const bool recent = age < kRecent && age > -kRecent;
  if (before != nullptr && before->readable && !recent && before->size == look.size &&
      before->changed == look.changed) {
    return *before;
  }
  // A file above the read limit is left to the command to refuse: its
  // time and size stand for its contents.
  if (look.size > ReadLimit()) {
    look.readable = true;
    look.hash = std::hash<std::uintmax_t>()(
        static_cast<std::uintmax_t>(look.changed.time_since_epoch().count()));
    return look;
  }
  std::ifstream in(at, std::ios::binary);
  if (!in) return look;
  const std::string contents{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return look;
  look.readable = true;
  look.size = contents.size();
  look.hash = std::hash<std::string_view>()(contents);
  return look;
}

std::vector<Look> LookAt(const std::vector<std::string>& paths, const std::vector<Look>& before) {
  std::vector<Look> looks;
  looks.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    looks.push_back(LookAt(paths[i], i < before.size() ? &before[i] : nullptr));
  }
  return looks;
}

bool SameContents(const std::vector<Look>& a, const std::vector<Look>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a[i].SameContents(b[i])) return false;
  }
  return true;
}

// The inputs, and the project file last: a change of it reads the command
// line again.
std::vector<std::string> WatchedPaths(const WatchedCommand& command) {
  std::vector<std::string> paths = command.inputs;
  if (!CommandLineReload().projectFile.empty()) paths.push_back(CommandLineReload().projectFile);
  return paths;
}

// One writing of the output; what stops it is said, and the output left.
void Write(const WatchedCommand& command) {
  try {
    command.write();
    Note("wrote " + command.output);
    return;
  } catch (const std::bad_alloc&) {
    Note("out of memory: the input needs more memory than the system gives");
  } catch (const std::exception& error) {
    Note(error.what());
  }
  if (system::StatusOf(command.output).kind == system::FileKind::kMissing) {
    Note(command.output + " is not written yet; the next save that can be used writes it");
  } else {
    Note("left " + command.output + " as it was; the next save that can be used rewrites it");
  }
}

// The command line read again with the project file as it is now: its
// command, or nothing when it no longer gives one (said on stderr).
std::optional<WatchedCommand> Reread() {
  const Reload& reload = CommandLineReload();
  if (!reload.reparse) return std::nullopt;
  std::optional<WatchedCommand> command;
  reloadedCommand = &command;
  try {
    const Run run = reload.reparse();
    if (run) run();
  } catch (const std::exception& error) {
    Note(error.what());
  }
  reloadedCommand = nullptr;
  if (!command) {
    Note(reload.projectFile +
         " gives no command to watch now; going on with the options read before");
  }
  return command;
}

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path first = FileSystemPath(a);
  const fs::path second = FileSystemPath(b);
  if (fs::equivalent(first, second, error)) return true;
  const fs::path x = fs::weakly_canonical(first, error);
  if (error) return false;
  const fs::path y = fs::weakly_canonical(second, error);
  return !error && x == y;
}

}  // namespace

CLI::Option* AddOutputOption(CLI::App& command, std::optional<std::string>& output) {
  return command
      .add_option("-o,--output", output,
                  "Write the output to FILE (replaced whole, never left half-written) in place "
                  "of standard output; - is standard output")
      ->type_name("FILE")
      ->check(FileName());
}

CLI::Option* AddWatchOption(CLI::App& command, bool& watch) {
  return command.add_flag("--watch", watch,
                          "Write the output to -o FILE, then again whenever FILE, a --host "
                          "profile or the project file changes, until Ctrl-C");
}

bool IsOutputFile(const std::optional<std::string>& output) {
  return output && *output != kStandardInputName;
}

void WriteOutput(const std::optional<std::string>& output, std::string_view bytes) {
  if (IsOutputFile(output)) {
    // A signal waits until the new file is in place or gone: none is left
    // behind beside the output.
    const SignalsDeferred deferred;
    ReplaceFileContents(*output, bytes);
    return;
  }
  std::cout << bytes;
  FinishOutput();
}

void CheckOutput(const std::optional<std::string>& output, bool watch,
                 const std::vector<std::string>& inputs) {
  if (watch && !IsOutputFile(output)) {
    throw Error("--watch needs -o FILE: the output is rewritten in that file on every change");
  }
  if (!IsOutputFile(output)) return;
  std::vector<std::string> kept = inputs;
  if (!CommandLineReload().projectFile.empty()) kept.push_back(CommandLineReload().projectFile);
  for (const std::string& input : kept) {
    if (input != kStandardInputName && SamePath(*output, input)) {
      throw Error("-o " + *output + " names an input of the command, which it would overwrite");
    }
  }
  // Refused before anything is rendered: the output is a file made anew.
  const system::FileKind kind = system::StatusOf(*output).kind;
  if (kind == system::FileKind::kFolder) throw Error(*output + ": cannot write: is a folder");
  if (kind == system::FileKind::kOther) {
    throw Error(*output +
                ": cannot write: -o takes a regular file, which it replaces whole; leave -o out to "
                "write to standard output");
  }
  if (!watch) return;
  for (const std::string& input : inputs) {
    if (input == kStandardInputName || IsStream(input)) {
      throw Error("--watch needs files, not " +
                  (input == kStandardInputName ? std::string("standard input") : input) +
                  ", which can be read once only");
    }
  }
}

int WatchAndWrite(WatchedCommand command) {
  if (reloadedCommand != nullptr) {
    *reloadedCommand = std::move(command);
    return 0;
  }
  const StopRequests stop;
  std::vector<std::string> paths = WatchedPaths(command);
  std::vector<Look> looks = LookAt(paths, {});
  Write(command);
  while (!stop.Requested()) {
    stop.Wait(kWatchPoll);
    if (stop.Requested()) break;
    std::vector<Look> now = LookAt(paths, looks);
    if (SameContents(now, looks)) {
      looks = std::move(now);  // the times that spare reading the files again
      continue;
    }
    // Settled: two looks in a row agree.
    for (int i = 0; i < kMostUnsettledLooks && !stop.Requested(); ++i) {
      stop.Wait(kWatchPoll);
      std::vector<Look> again = LookAt(paths, now);
      const bool settled = SameContents(again, now);
      now = std::move(again);
      if (settled) break;
    }
    if (stop.Requested()) break;
    const std::size_t inputs = command.inputs.size();
    bool inputChanged = false;
    for (std::size_t i = 0; i < inputs; ++i) {
      inputChanged = inputChanged || !now[i].SameContents(looks[i]);
    }
    const bool projectChanged = now.size() > inputs && !now.back().SameContents(looks.back());
    looks = std::move(now);
    if (projectChanged) {
      if (std::optional<WatchedCommand> reread = Reread()) {
        command = std::move(*reread);
        paths = WatchedPaths(command);
        looks = LookAt(paths, {});
        inputChanged = true;
      }
    }
    // A project file that cannot be used leaves the output of the options
    // before it, which nothing else changed.
    if (inputChanged) Write(command);
  }
  return 0;
}

void SetCommandLineReload(std::string projectFile, std::function<Run()> reparse) {
  CommandLineReload() = Reload{std::move(projectFile), std::move(reparse)};
}

}  // namespace whatsnew
