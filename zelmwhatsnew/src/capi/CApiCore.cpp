// The C interface's statuses and messages, text handles, version and layout
// constants.
#include "capi/CApiCore.h"

#include <utf8.h>

#include <cstdio>
#include <new>
#include <stdexcept>

#include "zelmwhatsnew/WhatsNew.h"

namespace zelmwhatsnew::capi {

namespace {

// Appends the byte as \xNN.
void AppendEscaped(std::string& out, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

// The text as valid UTF-8: each byte that is not part of a valid sequence
// becomes \xNN. With quoting, the quote, the backslash and the control
// characters are escaped too, so that the quoted text says exactly which
// bytes a host gave.
std::string Escaped(std::string_view text, bool quoting) {
  std::string out;
  out.reserve(text.size());
  auto at = text.begin();
  while (at != text.end()) {
    const auto bad = utf8::find_invalid(at, text.end());
    for (; at != bad; ++at) {
      const auto byte = static_cast<unsigned char>(*at);
      if (quoting && (byte < 0x20 || byte == 0x7F)) {
        AppendEscaped(out, byte);
      } else {
        if (quoting && (byte == '"' || byte == '\\')) out += '\\';
        out += *at;
      }
    }
    if (at != text.end()) AppendEscaped(out, static_cast<unsigned char>(*at++));
  }
  return out;
}

// The calling thread's message. When even the message cannot be kept for
// want of memory, a fixed text stands in for it.
struct LastError {
  std::string text;
  const char* fixed = "";
};

LastError& ThreadError() noexcept {
  thread_local LastError error;
  return error;
}

}  // namespace

void Fail(zwn_status status, std::string message) { throw Failure(status, std::move(message)); }

zwn_status Succeed() noexcept {
  ThreadError().fixed = "";
  return ZWN_OK;
}

zwn_status Report(zwn_status status, const char* message) noexcept {
  LastError& error = ThreadError();
  try {
    // Messages quote what hosts gave through Quoted, which escapes it; a
    // failure's own text (of a platform library, say) may hold any bytes.
    error.text = Escaped(message, false);
    error.fixed = nullptr;
  } catch (...) {
    error.fixed = "out of memory (the message of the failure could not be kept)";
  }
  return status;
}

zwn_status ReportCurrentException() noexcept {
  try {
    throw;
  } catch (const Failure& failure) {
    return Report(failure.Status(), failure.what());
  } catch (const std::bad_alloc&) {
    return Report(ZWN_ERROR_NO_MEMORY, "out of memory");
  } catch (const std::length_error&) {
    return Report(ZWN_ERROR_NO_MEMORY, "a text or table too large to hold in memory");
  } catch (const std::exception& error) {
    return Report(ZWN_ERROR_INTERNAL, error.what());
  } catch (...) {
    return Report(ZWN_ERROR_INTERNAL, "an exception of unknown type");
  }
}

std::string Quoted(std::string_view text) { return '"' + Escaped(text, true) + '"'; }

std::string_view InText(const char* data, std::size_t length, const char* name) {
  if (data == nullptr && length != 0) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT, std::string(name) + " is NULL with a length above 0");
  }
  return data == nullptr ? std::string_view() : std::string_view(data, length);
}

zelm::UTF8String InUTF8(const char* data, std::size_t length, const char* name) {
  const std::string_view text = InText(data, length, name);
  return zelm::UTF8String(text.data(), text.size());
}

zelm::UTF16String InUTF16(const char* data, std::size_t length, const char* name) {
  return zelm::UTF8to16(InText(data, length, name));
}

}  // namespace zelmwhatsnew::capi

namespace capi = zelmwhatsnew::capi;

extern "C" {

int zwn_version_number(void) { return ZWN_VERSION_NUMBER; }

const char* zwn_version_string(void) { return ZWN_VERSION_STRING; }

const char* zwn_last_error(void) {
  const capi::LastError& error = capi::ThreadError();
  return error.fixed != nullptr ? error.fixed : error.text.c_str();
}

const char* zwn_status_string(zwn_status status) {
  switch (status) {
    case ZWN_OK:
      return "success";
    case ZWN_ERROR_INVALID_ARGUMENT:
      return "invalid argument";
    case ZWN_ERROR_NO_MEMORY:
      return "out of memory";
    case ZWN_ERROR_NOT_FOUND:
      return "not found";
    case ZWN_ERROR_STORE:
      return "store failure";
    case ZWN_ERROR_IO:
      return "file not read";
    case ZWN_ERROR_INTERNAL:
      return "internal error";
  }
  return "unknown status";
}

const char* zwn_text_data(const zwn_text* text, std::size_t* length) {
  if (text == nullptr) {
    if (length != nullptr) *length = 0;
    return "";
  }
  if (length != nullptr) *length = text->text.size();
  return text->text.c_str();
}

void zwn_text_free(zwn_text* text) { delete text; }

zwn_status zwn_font_size(zwn_font font, float* size) {
  return capi::Guarded([&] {
    float& out = capi::Required(size, "size");
    out = 0;
    switch (font) {
      case ZWN_FONT_TITLE:
        out = zelmwhatsnew::kFontSize_Title;
        return;
      case ZWN_FONT_HEADER:
        out = zelmwhatsnew::kFontSize_Header;
        return;
      case ZWN_FONT_BUTTONS:
        out = zelmwhatsnew::kFontSize_Buttons;
        return;
      case ZWN_FONT_NORMAL:
        out = zelmwhatsnew::kFontSize_Normal;
        return;
      case ZWN_FONT_NORMAL_SMALL:
        out = zelmwhatsnew::kFontSize_NormalSmall;
        return;
      case ZWN_FONT_HOT_SPOT:
        out = zelmwhatsnew::kFontSize_HotSpot;
        return;
      case ZWN_FONT_HOT_SPOT_COPY:
        out = zelmwhatsnew::kFontSize_HotSpotCopy;
        return;
    }
    capi::Fail(ZWN_ERROR_INVALID_ARGUMENT,
               "font " + std::to_string(static_cast<int>(font)) + " is not a zwn_font");
  });
}

int zwn_tab_width(void) { return zelmwhatsnew::kTabWidth; }

int zwn_right_margin(void) { return zelmwhatsnew::kRightMargin; }

}  // extern "C"
