/*
 * Binds the options that several commands share to the variables their values go to: HostOptions
 * for the file, state and profile, and the process-wide ClientOverride for the client values.
 * Nothing is read here; CLI11 keeps references and writes through them when the command line is
 * parsed, so each bound object must outlive the parse.
 */
#include "common/Command.h"

#include "common/Profile.h"
#include "common/Usage.h"

namespace whatsnew {

void AddFileAndState(CLI::App& command, HostOptions& host) {
  command.add_option("FILE", host.file, "The What's New file (CSV); - is standard input")
      ->required()
      ->check(FileName());
  command
      .add_option("--state", host.state,
                  "SQLite file holding the persisted store, which only render writes (and "
                  "creates when missing); without it the store lives in memory, seeded from "
                  "the profile's \"store\"")
      ->type_name("STORE.sqlite")
      ->check(FileName());
}

void AddHostOptions(CLI::App& command, HostOptions& host) {
  AddFileAndState(command, host);
  command.add_option("--host", host.profile, "Host profile (JSON) to configure the platform")
      ->type_name("PROFILE.json")
      ->check(FileName());
}

void AddClientOptions(CLI::App& command) {
  // Refers to the one static object in Profile.cpp, so the references bound below stay valid after
  // this function returns.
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

}  // namespace whatsnew
