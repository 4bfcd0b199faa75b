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
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Generator.h"
#include "Scenarios.h"
#include "Spawn.h"

namespace {

namespace fs = std::filesystem;

// The internal persona's profile over the installed registry, with the
// features that are off shown as well.
std::string InternalProfileJson() {
  nlohmann::ordered_json profile = nlohmann::ordered_json::parse(zelmbench::HostProfileJson(true));
  profile["debugDatabase"] = {
      {"zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew", "true"}};
  return profile.dump();
}

// The largest resident set of the program's run, in bytes; throws when it
// fails.
std::size_t PeakResidentBytes(const std::vector<std::string>& arguments) {
  const rusage usage = zelmbench::RunProgram(arguments, "/dev/null", true);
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
