#include "common/Output.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "common/Controls.h"
#include "common/Error.h"
#include "common/System.h"

namespace whatsnew {
namespace {

constexpr std::string_view kProgram = "whatsnew: ";

std::string& CommandName() {
  static std::string name;
  return name;
}

// Standard output through a buffer of its own, written with system::Write, so
// that the first failure is kept with its reason. After a failure the rest
// is dropped: the output is lost either way.
class CheckedOutput : public std::streambuf {
 public:
  CheckedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }

  // 0 while every write succeeded, else the errno of the first failure.
  int Failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const char* at = pbase();
    while (failure_ == 0 && at < pptr()) {
      const std::ptrdiff_t written =
          system::Write(system::kStandardOutput, at, static_cast<std::size_t>(pptr() - at));
      if (written >= 0) {
        at += written;
      } else {
        failure_ = errno;
      }
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return failure_ == 0;
  }

  char buffer_[1 << 16];
  int failure_ = 0;
};

CheckedOutput& StandardOutput() {
  static CheckedOutput output;
  return output;
}

}  // namespace

void GuardStandardStreams() {
  system::PrepareStandardStreams();
  std::cout.rdbuf(&StandardOutput());
}

void SetCommandName(std::string_view command) { CommandName() = command; }

std::string MessageLine(std::string_view message) {
  std::string line(kProgram);
  if (!CommandName().empty()) line += CommandName() + ": ";
  // Messages quote file names and texts from files: escaped, so that the
  // line stays one line and none of it drives a terminal or a CI system.
  AppendForMessage(line, message);
  return line;
}

void Note(std::string_view message) { std::cerr << MessageLine(message) << "\n" << std::flush; }

void FinishOutput() {
  std::cout.flush();
  const int failure = StandardOutput().Failure();
  if (failure == 0 && std::cout.good()) return;
  throw Error(std::string("cannot write the output") +
              (failure != 0 ? std::string(": ") + std::strerror(failure) : ""));
}

}  // namespace whatsnew
