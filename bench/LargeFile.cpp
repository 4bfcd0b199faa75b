// Writes a generated What's New file and the host profile of its registry,
// for timing the whatsnew program on large files (scripts/bench.sh):
//
//   zelmwhatsnew_large_file ROWS FEATURES FOLDER [--problems]
//
// FOLDER/WhatsNew.csv holds ROWS change rows naming FEATURES features (see
// Generator.h); FOLDER/external.json is an external user's host (client
// 25.3 build 120 on Windows) with the generated registry, and
// FOLDER/internal.json the same host with the internal-features right.
// With --problems, FOLDER/WhatsNew.csv is that file with an author's slips
// on top, for lint's report: every change row without a platform names
// Linux, and every second one without a salience misspells Headline and
// ends its message with a blank; for the external host about 2.5 problems
// a change row.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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

// The first nine separators of a change row as the generator writes it:
// the fields before the message are never quoted.
std::vector<std::size_t> FieldCommas(std::string_view row) {
  std::vector<std::size_t> commas;
  for (std::size_t at = 0; at < row.size() && commas.size() < 9; ++at) {
    if (row[at] == '"') return {};
    if (row[at] == ',') commas.push_back(at);
  }
  return commas.size() == 9 ? commas : std::vector<std::size_t>{};
}

bool IsChangeRow(std::string_view row, const std::vector<std::size_t>& commas) {
  return !commas.empty() && !row.empty() && row[0] >= '0' && row[0] <= '9' &&
         row.substr(commas[0] + 1, commas[1] - commas[0] - 1) != "Changes-Since";
}

std::string WithProblems(std::string_view text) {
  constexpr std::size_t kSalience = 3, kPlatform = 6, kMessage = 9;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t changes = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const bool lineFeed = end != std::string_view::npos;
    std::string row(text.substr(0, lineFeed ? end : text.size()));
    text.remove_prefix(lineFeed ? end + 1 : text.size());
    const std::vector<std::size_t> commas = FieldCommas(row);
    if (IsChangeRow(row, commas)) {
      ++changes;
      // From the end, so that the earlier commas stay where they are.
      const bool carriageReturn = !row.empty() && row.back() == '\r';
      if (carriageReturn) row.pop_back();
      if (changes % 2 == 1 && row.size() > commas[kMessage - 1] + 1) {
        row.insert(row.back() == '"' ? row.size() - 1 : row.size(), " ");
      }
      if (commas[kPlatform] == commas[kPlatform - 1] + 1) row.insert(commas[kPlatform], "Linux");
      if (changes % 2 == 0 && commas[kSalience] == commas[kSalience - 1] + 1) {
        row.insert(commas[kSalience], "Hedline");
      }
      if (carriageReturn) row += '\r';
    }
    out += row;
    if (lineFeed) out += '\n';
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool problems = argc == 5 && std::string(argv[4]) == "--problems";
  if (argc != 4 && !problems) {
    std::fprintf(stderr, "usage: zelmwhatsnew_large_file ROWS FEATURES FOLDER [--problems]\n");
    return 2;
  }
  const std::size_t rows = std::strtoull(argv[1], nullptr, 10);
  const std::size_t features = std::strtoull(argv[2], nullptr, 10);
  const std::string folder = argv[3];
  zelmbench::ConfigureHost(features, zelmbench::Viewer::kExternal);
  const zelm::UTF8String text = zelmbench::GenerateWhatsNewText({rows, features});
  const std::string_view written(text.data(), text.size());
  WriteFile(folder + "/WhatsNew.csv", problems ? WithProblems(written) : std::string(written));
  WriteFile(folder + "/external.json", zelmbench::HostProfileJson(false) + "\n");
  WriteFile(folder + "/internal.json", zelmbench::HostProfileJson(true) + "\n");
  return 0;
}
