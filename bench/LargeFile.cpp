// Writes a generated What's New file and the host profile of its registry,
// for timing the whatsnew program on large files (scripts/bench.sh):
//
//   zelmwhatsnew_large_file ROWS FEATURES FOLDER
//
// FOLDER/WhatsNew.csv holds ROWS change rows naming FEATURES features (see
// Generator.h); FOLDER/external.json is an external user's host (client
// 25.3 build 120 on Windows) with the generated registry, and
// FOLDER/internal.json the same host with the internal-features right.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Generator.h"
#include "Scenarios.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "zelmwhatsnew_large_file: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zelmwhatsnew_large_file ROWS FEATURES FOLDER\n");
    return 2;
  }
  const std::size_t rows = std::strtoull(argv[1], nullptr, 10);
  const std::size_t features = std::strtoull(argv[2], nullptr, 10);
  const std::string folder = argv[3];
  zelmbench::ConfigureHost(features, zelmbench::Viewer::kExternal);
  const zelm::UTF8String text = zelmbench::GenerateWhatsNewText({rows, features});
  WriteFile(folder + "/WhatsNew.csv", std::string(text.data(), text.size()));
  WriteFile(folder + "/external.json", zelmbench::HostProfileJson(false) + "\n");
  WriteFile(folder + "/internal.json", zelmbench::HostProfileJson(true) + "\n");
  return 0;
}
