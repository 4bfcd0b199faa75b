#include "authoring/AuthoringFieldScan.h"

#include <cstring>

namespace zelmwhatsnew::authoring {

RowSpans::RowSpans(std::string_view text)
    : next_(text.data()), end_(text.data() + text.size()), more_(!text.empty()) {}

bool RowSpans::Next(std::string_view& row) {
  if (!more_) return false;
  const auto size = static_cast<std::size_t>(end_ - next_);
  const void* lineFeed = size == 0 ? nullptr : std::memchr(next_, '\n', size);
  if (lineFeed == nullptr) {
    row = std::string_view(next_, size);
    next_ = end_;
    more_ = false;  // no line feed ends this row, so no row follows it
  } else {
    const char* rowEnd = static_cast<const char*>(lineFeed);
    row = std::string_view(next_, static_cast<std::size_t>(rowEnd - next_));
    next_ = rowEnd + 1;  // a line feed always starts one more row, empty at the end
  }
  return true;
}

namespace {

constexpr char kQuote = '"';

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads one field from next: appends its bytes to field (when not null),
// clears blank at a byte that is no blank, and leaves next past the
// separator that ends it. Returns whether a separator ended it (rather than
// the end of the row).
bool ScanField(const char*& next, const char* end, char separator, UTF8String* field, bool& blank) {
  bool quoted = false;
  const char* p = next;
  while (p != end) {
    const char* run = p;
    if (quoted) {
      while (p != end && *p != kQuote) ++p;
    } else {
      while (p != end && *p != kQuote && *p != separator) ++p;
    }
    if (field != nullptr) {
      field->append(run, static_cast<std::size_t>(p - run));
    } else if (blank) {
      for (const char* c = run; c != p; ++c) {
        if (!IsBlankByte(*c)) {
          blank = false;
          break;
        }
      }
    }
    if (p == end) break;
    // A separator outside quotes ends the field before a quote is looked at,
    // so that a double quote as the separator separates and never quotes.
    if (*p == separator && !quoted) {
      next = p + 1;
      return true;
    }
    quoted = !quoted;
    ++p;
  }
  next = end;
  return false;
}

}  // namespace

void ScanFields(std::string_view row, char separator, file_format::RowFields& fields,
                std::size_t keep) {
  thread_local UTF8String field;
  std::vector<UTF8String>& kept = fields.kept;
  std::size_t count = 0;
  bool blank = true;
  const char* next = row.data();
  const char* const end = row.data() + row.size();
  bool more = !row.empty();
  while (more) {
    if (count < keep) {
      field.clear();
      bool unused = true;
      more = ScanField(next, end, separator, &field, unused);
      if (count == kept.size()) kept.emplace_back();
      file_format::CleanField(field, kept[count]);
    } else {
      more = ScanField(next, end, separator, nullptr, blank);
    }
    ++count;
  }
  kept.resize(std::min(count, keep));
  fields.count = count;
  fields.blankPastKept = blank;
}

}  // namespace zelmwhatsnew::authoring
