#include "zelmcore/Errors.h"

#include <cstdio>

namespace zelm {
namespace {

// Keeps the log at one line per exception, whatever the message holds.
std::string OnOneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string Describe(const std::exception_ptr& error) {
  if (!error) return "zelm: LogException called without an exception";
  try {
    std::rethrow_exception(error);
  } catch (const zelm_exception& e) {
    return "zelm: exception (code " + std::to_string(e.GetCode()) + "): " + OnOneLine(e.what());
  } catch (const std::exception& e) {
    return "zelm: exception: " + OnOneLine(e.what());
  } catch (...) {
    return "zelm: exception of unknown type";
  }
}

}  // namespace

void LogException(std::exception_ptr error) noexcept {
  try {
    const std::string line = Describe(error) + "\n";
    // One write per line, so lines from several threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  } catch (...) {
    std::fputs("zelm: exception (no memory to describe it)\n", stderr);
  }
}

}  // namespace zelm
