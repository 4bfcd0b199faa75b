// The one kind of failure the program reports: bad usage or unreadable input.
#pragma once

#include <stdexcept>
#include <string>

namespace whatsnew {

// what() is the message, such as "profile.json: betaFeatures.ZX.stage:
// expected an integer" (the file first where there is one). main prints it
// as one line on stderr, after "whatsnew: COMMAND: " (see MessageLine in
// Output.h), and exits with status 2.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// The exit status of bad usage, unreadable input and output that could not
// be written.
inline constexpr int kExitBadInput = 2;

}  // namespace whatsnew
