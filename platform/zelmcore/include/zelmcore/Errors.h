// The core library's exception base and its exception log.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace zelm {

class zelm_exception : public std::exception {
 public:
  zelm_exception(std::string text, std::int64_t code) : text_(std::move(text)), code_(code) {}
  const char* what() const noexcept override { return text_.c_str(); }
  std::int64_t GetCode() const noexcept { return code_; }

 private:
  std::string text_;
  std::int64_t code_;
};

// Writes one line describing the exception to stderr. Never throws.
void LogException(std::exception_ptr error) noexcept;

}  // namespace zelm
