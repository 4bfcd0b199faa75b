// whatsnew completion and whatsnew man: the shell completion scripts and the
// manual page, both written from the program's own command tree (the
// commands, their options and their help as CLI11 holds them), so that
// neither can fall behind the program.
#pragma once

#include <string>

#include "common/Command.h"

namespace whatsnew::shell {

// completion SHELL: the completion script of bash, zsh or fish.
void SetUpCompletionCommand(CLI::App& command, Run& run);

// man: the manual page whatsnew(1) in roff.
void SetUpManCommand(CLI::App& command, Run& run);

enum class Shell { kBash, kZsh, kFish };

// The script of the shell for the program whose root command is app.
std::string CompletionScript(const CLI::App& app, Shell shell);

// The manual page of the program whose root command is app.
std::string ManPage(const CLI::App& app);

}  // namespace whatsnew::shell
