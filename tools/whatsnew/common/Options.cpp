#include "common/Options.h"

#include <cstdint>
#include <string>

#include "common/Files.h"
#include "common/Profile.h"

namespace whatsnew {

CLI::Validator FileName() {
  return CLI::Validator(
      [](const std::string& value) -> std::string {
        return value.empty() ? "needs a file name" : "";
      },
      "");
}

CLI::Option* AddFileArgument(CLI::App& command, std::string& file, const std::string& help) {
  return command.add_option("FILE", file, help)->required()->check(FileName());
}

CLI::Option* AddStateOption(CLI::App& command, std::optional<std::string>& state) {
  return command
      .add_option("--state", state,
                  "SQLite file holding the persisted store, which only render writes (and "
                  "creates when missing); without it the store lives in memory, seeded from "
                  "the profile's \"store\"")
      ->type_name("STORE.sqlite")
      ->check(FileName());
}

CLI::Option* AddReadOnlyOption(CLI::App& command, bool& readOnly) {
  return command.add_flag("--read-only", readOnly,
                          "Read the --state store and never write it: what its user would see, "
                          "left unseen");
}

CLI::Option* AddHostOption(CLI::App& command, std::optional<std::string>& profile,
                           const std::string& help) {
  return command.add_option("--host", profile, help)->type_name("PROFILE.json")->check(FileName());
}

CLI::Option* AddHostOption(CLI::App& command, std::vector<std::string>& profiles,
                           const std::string& help) {
  return command.add_option("--host", profiles, help)
      ->type_name("PROFILE.json")
      ->allow_extra_args(false)
      ->check(FileName());
}

void AddClientOptions(CLI::App& command) {
  ClientOverride& client = CommandLineClient();
  command
      .add_option("--client-version", client.version,
                  "Client version to load as, in place of the profile's client.version")
      ->type_name("VERSION");
  command
      .add_option("--platform", client.platform,
                  "Client platform to load as (Windows, macOS, ...), in place of the "
                  "profile's client.platform")
      ->type_name("NAME");
}

CLI::Option* AddReadLimitOption(CLI::App& command) {
  return command
      .add_option_function<std::uint64_t>(
          "--max-file-size", [](const std::uint64_t& bytes) { SetReadLimit(bytes); },
          "The most bytes a file may hold; a larger file is refused (default " +
              std::to_string(kDefaultReadLimit) + ")")
      ->type_name("BYTES")
      ->check(CLI::PositiveNumber);
}

}  // namespace whatsnew
