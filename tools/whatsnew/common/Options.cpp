/*
 * Registers options that commands have in common on the CLI::App passed in. Where a function takes
 * a variable by reference, CLI11 fills it while parsing, so it must outlive the parse. The client
 * options and the read limit go through CommandLineClient and SetReadLimit instead, which leaves
 * the command nothing to pass on.
 */
#include "common/Options.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "common/Files.h"
#include "common/Profile.h"

namespace whatsnew {

CLI::Validator FileName() {
  return CLI::Validator(
      [](const std::string& value) -> std::string {
        // CLI11 takes an empty result as success and any other text as the error message.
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
  // An option bound to a vector would otherwise take every value that follows it. With one value
  // per --host, the b in "--host a.json b" is left for a positional argument such as FILE.
  return command.add_option("--host", profiles, help)
      ->type_name("PROFILE.json")
      ->allow_extra_args(false)
      ->check(FileName());
}

void AddClientOptions(CLI::App& command) {
  // Must stay a reference: the options are bound to these fields, and a copy would be gone before
  // parsing.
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

namespace {

// A count of bytes as the read limit takes it: digits only, from 1 to the
// largest 64-bit count. A sign, a fraction or an exponent is refused here
// with its reason: a check of numbers in general would pass "1.5" on to a
// conversion that then fails without one.
std::string ByteCountProblem(const std::string& value) {
  std::uint64_t count = 0;
  const char* end = value.data() + value.size();
  // For an unsigned type from_chars takes no sign or leading blank. "1.5" parses as 1 but stops at
  // the period, so stop differs from end; an empty value gives an error, and "0" is caught by the
  // count.
  const auto [stop, error] = std::from_chars(value.data(), end, count);
  if (error == std::errc::result_out_of_range) {
    return "expected at most " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
           " bytes, not '" + value + "'";
  }
  if (error != std::errc() || stop != end || count == 0) {
    return "expected a whole number of bytes from 1 up, not '" + value + "'";
  }
  return {};
}

}  // namespace

CLI::Option* AddReadLimitOption(CLI::App& command) {
  // The check sees the raw text before it is converted, and the limit is set by the option's
  // callback during parsing.
  return command
      .add_option_function<std::uint64_t>(
          "--max-file-size", [](const std::uint64_t& bytes) { SetReadLimit(bytes); },
          "The most bytes a file may hold; a larger file is refused (default " +
              std::to_string(kDefaultReadLimit) + ")")
      ->type_name("BYTES")
      ->check(CLI::Validator(ByteCountProblem, ""));
}

}  // namespace whatsnew
