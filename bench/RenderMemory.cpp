// The peak memory of `whatsnew render` as the internal persona sees a
// generated file: the largest resident set of the program's process, for
// the text and the json format, per change row.
//
//   zelmwhatsnew_render_memory WHATSNEW [rows [features [FOLDER]]]
//
// Defaults: 1,000,000 rows and 500 features. The file and the profile (the
// generated registry, client 25.3 build 120 on Windows, the internal-features
// right and the off features shown) are written to FOLDER, and kept there,
// or to a temporary folder that is removed at the end. The output goes to
// /dev/null, so that only the program's own memory counts. Prints one JSON
// object per format: rows, features, file_bytes, peak_rss_bytes and
// peak_per_row.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "Generator.h"
#include "zelmappsupport/BetaFeatures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The internal persona's profile over the installed registry.
std::string InternalProfileJson() {
  nlohmann::ordered_json registry = nlohmann::ordered_json::object();
  for (const auto& [key, feature] : zelm::feature::GetConstBetaFeatureMap()) {
    registry[key] = {{"jiraId", feature.GetJIRAID()},
                     {"name", zelm::UTF16to8(feature.GetDisplayName()).c_str()},
                     {"description", zelm::UTF16to8(feature.GetDisplayDescription()).c_str()},
                     {"visibility", static_cast<int>(feature.GetVisibility())},
                     {"stage", static_cast<int>(feature.GetStage())},
                     {"enabled", zelm::feature::IsFeatureEnabled(key.c_str())},
                     {"available", zelm::feature::IsAvailableForUserEnablement(key.c_str())}};
  }
  const nlohmann::ordered_json profile = {
      {"client", {{"version", "25.3"}, {"build", "120"}, {"platform", "Windows"}}},
      {"internalFeaturesAllowed", true},
      {"debugDatabase",
       {{"zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew", "true"}}},
      {"betaFeatures", registry}};
  return profile.dump();
}

// The largest resident set of the program's run, in bytes; throws when it
// fails.
std::size_t PeakResidentBytes(const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments[0] + " render failed");
  }
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // ru_maxrss counts KiB
}

int Measure(const std::string& program, std::size_t rows, std::size_t features,
            const fs::path& folder) {
  zelmbench::InstallBetaRegistry(features);
  const zelm::UTF8String text = zelmbench::GenerateWhatsNewText({rows, features});
  fs::create_directories(folder);
  const fs::path file = folder / "WhatsNew.csv";
  const fs::path profile = folder / "internal.json";
  std::ofstream(file, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  std::ofstream(profile, std::ios::binary) << InternalProfileJson();
  for (const char* format : {"text", "json"}) {
    const std::size_t peak = PeakResidentBytes(
        {program, "render", file.string(), "--host", profile.string(), "--format", format});
    std::printf("%s\n", nlohmann::json{{"format", format},
                                       {"rows", rows},
                                       {"features", features},
                                       {"file_bytes", text.size()},
                                       {"peak_rss_bytes", peak},
                                       {"peak_per_row",
                                        static_cast<double>(peak) / static_cast<double>(rows)}}
                            .dump()
                            .c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2 || argv[1][0] == '-') {
      std::fprintf(stderr, "usage: %s WHATSNEW [rows [features [FOLDER]]]\n", argv[0]);
      return 2;
    }
    const std::size_t rows = argc > 2 ? std::stoul(argv[2]) : 1000000;
    const std::size_t features = argc > 3 ? std::stoul(argv[3]) : 500;
    if (argc > 4) return Measure(argv[1], rows, features, argv[4]);
    const fs::path folder =
        fs::temp_directory_path() / ("zelm-render-memory-" + std::to_string(getpid()));
    const int status = Measure(argv[1], rows, features, folder);
    fs::remove_all(folder);
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
