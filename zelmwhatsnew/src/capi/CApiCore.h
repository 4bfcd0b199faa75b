// What the translation units of the C interface share: the failure that
// becomes a call's status and message, the guard that keeps every exception
// inside the library, and the checks of the arguments that come in.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "zelmcore/Strings.h"
#include "zelmwhatsnew/c.h"

// A text handed over to the caller.
struct zwn_text {
  zelm::UTF8String text;
};

namespace zelmwhatsnew::capi {

// Thrown inside a call to end it with this status and message.
class Failure : public std::exception {
 public:
  Failure(zwn_status status, std::string message) : status_(status), message_(std::move(message)) {}
  zwn_status Status() const noexcept { return status_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  zwn_status status_;
  std::string message_;
};

[[noreturn]] void Fail(zwn_status status, std::string message);

// Ends a call: the thread's message becomes empty, or the failure's text.
zwn_status Succeed() noexcept;
zwn_status Report(zwn_status status, const char* message) noexcept;
// The status of the exception being handled; call it only inside a handler.
zwn_status ReportCurrentException() noexcept;

// Runs body and turns whatever it throws into the call's status.
template <typename Body>
zwn_status Guarded(Body&& body) noexcept {
  try {
    body();
    return Succeed();
  } catch (...) {
    return ReportCurrentException();
  }
}

// The object an argument points to; fails with ZWN_ERROR_INVALID_ARGUMENT,
// naming the argument, when it is null.
template <typename T>
T& Required(T* pointer, const char* name) {
  if (pointer == nullptr) Fail(ZWN_ERROR_INVALID_ARGUMENT, std::string(name) + " is NULL");
  return *pointer;
}

// An output argument for a handle: set to null before the call's work, so
// that a failed call leaves it null.
template <typename T>
T*& OutHandle(T** out, const char* name) {
  T*& handle = Required(out, name);
  handle = nullptr;
  return handle;
}

// The text in double quotes, for messages, as valid UTF-8: a byte that is
// not part of a valid sequence, a control character, the quote and the
// backslash are escaped (\xNN, \", \\).
std::string Quoted(std::string_view text);

// A string argument: pointer and length, where null means empty with length 0.
std::string_view InText(const char* data, std::size_t length, const char* name);
zelm::UTF8String InUTF8(const char* data, std::size_t length, const char* name);
zelm::UTF16String InUTF16(const char* data, std::size_t length, const char* name);

// Writes a string result: the pointer, and the length when the caller asks for it.
inline void OutText(const char* data, std::size_t size, const char** text, std::size_t* length) {
  Required(text, "the text output") = data;
  if (length != nullptr) *length = size;
}

}  // namespace zelmwhatsnew::capi
