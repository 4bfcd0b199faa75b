// Runs every file of the given corpora (files, or folders read recursively)
// through a fuzz target's LLVMFuzzerTestOneInput, as an ordinary program:
// the regression run of the corpora in every test build. A failed invariant
// aborts; an argument that names no input at all is an error too, so that a
// moved corpus cannot pass by running nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(const fs::path& argument) {
  std::vector<fs::path> inputs;
  if (fs::is_directory(argument)) {
    for (const auto& entry : fs::recursive_directory_iterator(argument)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
  } else if (fs::is_regular_file(argument)) {
    inputs.push_back(argument);
  }
  return inputs;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...\n", argv[0]);
    return 2;
  }
  std::size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> inputs = InputsOf(argv[i]);
    if (inputs.empty()) {
      std::fprintf(stderr, "%s: no inputs\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      // Named before it runs, so that a crash shows which input it was.
      std::printf("%s\n", reinterpret_cast<const char*>(input.u8string().c_str()));
      std::fflush(stdout);
      const std::vector<std::uint8_t> bytes = ReadBytes(input);
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    total += inputs.size();
  }
  std::printf("replayed %zu inputs\n", total);
  return 0;
}
