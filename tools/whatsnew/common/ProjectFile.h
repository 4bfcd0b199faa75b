// The project file whatsnew.toml: the options a project gives its commands,
// so that its CI lines and its authors run lint, render, diff and publish
// alike. A command line's own options win over the file's.
//
//   host = "profiles/external.json"   # every command with --host
//   [lint]
//   host = ["profiles/external.json", "profiles/internal.json"]
//   disable = ["some-rule"]
//   werror = true
//   [diff]
//   fail-on = "..."
//
// A key is the long name of an option without its dashes; a table is a
// command and holds options of that command, a key outside every table goes
// to each command that has that option (a table's key wins over it). Paths
// (host, new-host, state, from-state, output, baseline, write-baseline) are
// taken relative to the file's folder.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>

namespace whatsnew {

inline constexpr const char* kProjectFileName = "whatsnew.toml";

// The nearest whatsnew.toml in from or a folder above it, looking no higher
// than a folder that holds .git (a project's root) or the file system's root.
std::optional<std::filesystem::path> FindProjectFile(const std::filesystem::path& from);

// Gives app the option --config FILE (default: FindProjectFile of the
// current folder) and reads the file when the command line has parsed; a
// file that cannot be used stops the program with "FILE:LINE: message".
// Call once the commands are set up.
void UseProjectFile(CLI::App& app);

}  // namespace whatsnew
