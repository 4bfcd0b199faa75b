// Writes the inputs of the whatsnew diff benchmark: OLD, a generated What's
// New file; NEW, the same file after an author's edits; and the host profile
// whose registry holds the file's features.
//
//   zelmwhatsnew_diff_files ROWS FOLDER   (features: 50)
//
// Of every hundred change rows of OLD, NEW fixes the message of one, bumps
// the version of one, drops one, swaps one with the row after it and adds
// one new row, so that every way of pairing lines has work to do.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Generator.h"

namespace {

constexpr std::size_t kFeatures = 50;
constexpr std::size_t kRowsBeforeChanges = 3;  // title, header, Changes-Since

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Edited(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    const std::size_t kind = i < kRowsBeforeChanges ? 0 : i % 100;
    if (kind == 13) continue;
    if (kind == 7) line += "!";
    if (kind == 41 && line.rfind("25.", 0) == 0) line.replace(0, 3, "26.");
    if (kind == 55 && i + 1 < lines.size()) {
      out += lines[i + 1] + "\n";
      ++i;
    }
    out += line + "\n";
    if (kind == 29)
      out += "26.0.0.1,MISC,,,,,,,,A row added after line " + std::to_string(i) + "\n";
  }
  return out;
}

std::string Profile() {
  std::string out = "{\"client\": {\"version\": \"25.9.0.1\"}, \"betaFeatures\": {";
  for (std::size_t i = 0; i < kFeatures; ++i) {
    out += (i == 0 ? "" : ", ") + std::string("\"") + zelmbench::FeatureBetaKey(i) +
           "\": {\"jiraId\": \"" + zelmbench::FeatureJiraID(i) + "\", \"name\": \"Feature " +
           std::to_string(i) + "\", \"enabled\": true}";
  }
  return out + "}}\n";
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zelmwhatsnew_diff_files ROWS FOLDER\n");
    return 2;
  }
  const std::size_t rows = std::strtoull(argv[1], nullptr, 10);
  const std::string folder = argv[2];
  const zelm::UTF8String text = zelmbench::GenerateWhatsNewText({rows, kFeatures});
  const std::string old(text.data(), text.size());
  WriteFile(folder + "/old.csv", old);
  WriteFile(folder + "/new.csv", Edited(SplitLines(old)));
  WriteFile(folder + "/host.json", Profile());
  return 0;
}
