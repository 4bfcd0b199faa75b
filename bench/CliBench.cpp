// The whatsnew program against its library, in one run: the CPU time of
// `whatsnew render --format F` on a generated file, for each format, beside
// the time the library takes to load that file and display it. Both run in
// a fresh process of their own (the library in this program started again
// with --library), so that both start with an empty heap.
//
//   zelmwhatsnew_cli_bench WHATSNEW [rows [features [runs]]]
//
// Defaults: 100,000 rows, 50 features, 3 runs; each figure is the best of
// the runs. The file and a host profile that describes the same host as the
// library's run (client 25.3 build 120 on Windows, the generated registry)
// are written to a temporary folder. The program's text output must equal
// the display text of the library's run, or the two did not do the same
// work and the benchmark fails. Prints one JSON object per format:
// program_ms; load_display_ms, the load and a display without flags;
// questions_ms (IsAnythingNew and IsAnythingNeedingRating, which render asks
// for every format) and release_ms, the release of the list; and
// library_ms, all that the format asks of the library. The program's own
// share is program_ms - library_ms. Then one object per format of
// `whatsnew publish` on the same file: {"command": "publish", program_ms,
// render_text_ms (the render of --format text)}.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Generator.h"
#include "Scenarios.h"
#include "Spawn.h"
#include "Store.h"
#include "zelmappsupport/BetaFeatures.h"
#include "zelmcore/HostConfig.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

namespace fs = std::filesystem;

double ProcessCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Milliseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// The host of the in-process load, with what the program's profile sets
// beyond the benchmarks' usual configuration.
void ConfigureHost(std::size_t features) {
  zelmbench::ConfigureHost(features, zelmbench::Viewer::kExternal);
  zelm::config::SetClientPlatform("Windows");
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What render asks of the library, timed, in this process: the display
// text goes to standard output, the times to `times` as
// "LOAD_DISPLAY QUESTIONS RELEASE" in milliseconds.
int MeasureLibrary(const fs::path& file, std::size_t features, const fs::path& times) {
  ConfigureHost(features);
  const std::string bytes = ReadAll(file);
  const zelm::UTF8String text(bytes.data(), bytes.size());
  const zelmbench::MemoryStore store;
  zelmwhatsnew::StyleMap styles;
  const double start = ProcessCpuMilliseconds();
  auto list = std::make_unique<zelmwhatsnew::FeatureListData>(text, store.Get(), store.Set());
  const zelm::UTF16String shown = list->GetFormattedTextForDisplay(
      zelmwhatsnew::Flags(zelmbench::kNoFlags), zelm::UTF16String(), styles, nullptr);
  const double displayed = ProcessCpuMilliseconds();
  bool answers = list->IsAnythingNew(zelmwhatsnew::Flags(zelmbench::kNoFlags));
  answers = list->IsAnythingNeedingRating() || answers;
  const double asked = ProcessCpuMilliseconds();
  list.reset();
  // glibc merges freed small blocks only at the next large request, which in
  // the program is its output: that work belongs to the release.
  std::free(std::malloc(std::size_t{1} << 20));
  const double released = ProcessCpuMilliseconds();
  const zelm::UTF8String utf8 = zelm::UTF16to8(shown);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::ofstream(times) << displayed - start << ' ' << asked - displayed << ' ' << released - asked
                       << ' ' << answers << '\n';
  return 0;
}

// Runs the program with standard output to `output` and returns its CPU
// time, user and system; throws when it fails.
double RunProgram(const std::vector<std::string>& arguments, const fs::path& output) {
  const rusage usage = zelmbench::RunProgram(arguments, output.string());
  return Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
}

// The best of `runs` runs of each: the library's times, and the
// program's time for each format.
int Compare(const std::string& self, const std::string& program, std::size_t rows,
            std::size_t features, std::size_t runs) {
  ConfigureHost(features);
  const zelm::UTF8String& text = zelmbench::Text(rows, features);
  const fs::path folder =
      fs::temp_directory_path() / ("zelm-cli-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "WhatsNew.csv";
  const fs::path profile = folder / "host.json";
  const fs::path times = folder / "times";
  std::ofstream(file, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  std::ofstream(profile, std::ios::binary) << zelmbench::HostProfileJson(false);

  // load and display, questions, release
  std::array<double, 3> library;
  library.fill(std::numeric_limits<double>::infinity());
  for (std::size_t run = 0; run < runs; ++run) {
    RunProgram({self, "--library", file.string(), std::to_string(features), times.string()},
               folder / "display");
    std::ifstream in(times);
    for (double& best : library) {
      double time = 0;
      in >> time;
      best = std::min(best, time);
    }
  }
  double renderText = std::numeric_limits<double>::infinity();
  for (const char* format : {"text", "ansi", "json", "html"}) {
    const fs::path output = folder / (std::string("out.") + format);
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t run = 0; run < runs; ++run) {
      best = std::min(best, RunProgram({program, "render", file.string(), "--host",
                                        profile.string(), "--format", format, "--color", "always"},
                                       output));
    }
    if (std::string_view(format) == "text" && ReadAll(output) != ReadAll(folder / "display")) {
      throw std::runtime_error("the program's text differs from the library's display");
    }
    if (std::string_view(format) == "text") renderText = best;
    const double asked = library[0] + library[1] + library[2];
    std::printf("%s\n", nlohmann::json{{"format", format},
                                       {"rows", rows},
                                       {"features", features},
                                       {"program_ms", best},
                                       {"load_display_ms", library[0]},
                                       {"questions_ms", library[1]},
                                       {"release_ms", library[2]},
                                       {"library_ms", asked}}
                            .dump()
                            .c_str());
  }
  // publish reads the same file as an external user's release notes; it is
  // held to the render of the plain text.
  for (const char* format : {"markdown", "html", "atom", "json"}) {
    const fs::path output = folder / (std::string("publish.") + format);
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t run = 0; run < runs; ++run) {
      best =
          std::min(best, RunProgram({program, "publish", file.string(), "--host", profile.string(),
                                     "--format", format, "--base-url", "https://example.com/notes"},
                                    output));
    }
    std::printf("%s\n", nlohmann::json{{"command", "publish"},
                                       {"format", format},
                                       {"rows", rows},
                                       {"features", features},
                                       {"program_ms", best},
                                       {"render_text_ms", renderText}}
                            .dump()
                            .c_str());
  }
  fs::remove_all(folder);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 5 && std::string_view(argv[1]) == "--library") {
      return MeasureLibrary(argv[2], std::stoul(argv[3]), argv[4]);
    }
    if (argc < 2 || argv[1][0] == '-') {
      std::fprintf(stderr, "usage: %s WHATSNEW [rows [features [runs]]]\n", argv[0]);
      return 2;
    }
    const std::size_t rows = argc > 2 ? std::stoul(argv[2]) : 100000;
    const std::size_t features = argc > 3 ? std::stoul(argv[3]) : 50;
    const std::size_t runs = argc > 4 ? std::max<std::size_t>(std::stoul(argv[4]), 1) : 3;
    return Compare(fs::read_symlink("/proc/self/exe").string(), argv[1], rows, features, runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
