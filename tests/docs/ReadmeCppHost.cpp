// The C++ host of the README, compiled as it stands there: the program
// gives it what it takes (path, the file's path, and bytes, its content)
// and checks what it made of them, so that a sample that no longer fits the
// interface fails to build and one that no longer works fails to run.
#include "readme_cpp_includes.inc"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <vector>

namespace {

int Run(const zelm::UTF8String& path, const std::vector<std::uint8_t>& bytes) {
#include "readme_cpp_body.inc"
  // The panel was shown, with its runs, and counts as seen after the refresh.
  std::cout << zelm::UTF16to8(text);
  if (text.empty() || styles.empty()) return 1;
  if (list->IsAnythingNew(flags)) return 1;
  return store.size() == 3 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  if (!in || bytes.empty()) return 2;
  return Run(zelm::UTF8String(argv[1]), bytes);
}
