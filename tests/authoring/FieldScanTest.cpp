// The authoring interface's row and field scanning against the loader's
// tokenizer: on every short text over an alphabet of the bytes that matter
// (separators, quotes, breaks, blanks, bytes of broken and whole UTF-8),
// the rows and fields must be the loader's exactly.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "authoring/AuthoringFieldScan.h"
#include "file/Parser.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace {

namespace au = zelmwhatsnew::authoring;
namespace ff = zelmwhatsnew::file_format;
using zelm::UTF8String;

std::vector<std::string_view> ScannedRows(std::string_view text) {
  std::vector<std::string_view> rows;
  au::RowSpans spans(text);
  std::string_view row;
  while (spans.Next(row)) rows.push_back(row);
  return rows;
}

// Every text of up to length bytes over the alphabet, in turn.
template <typename Check>
void ForEveryText(std::string_view alphabet, std::size_t length, const Check& check) {
  std::string text;
  std::vector<std::size_t> digits;
  for (std::size_t size = 0; size <= length; ++size) {
    digits.assign(size, 0);
    for (;;) {
      text.clear();
      for (std::size_t d : digits) text += alphabet[d];
      check(text);
      std::size_t i = 0;
      while (i < size && ++digits[i] == alphabet.size()) digits[i++] = 0;
      if (i == size) break;
    }
  }
}

std::string Shown(std::string_view text) {
  std::string shown;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown;
}

TEST(FieldScan, RowsAreTheLoadersOnEveryShortText) {
  ForEveryText("a\n\r,\"", 7, [](const std::string& text) {
    const std::vector<std::string_view> expected = au::SplitRows(text);
    const std::vector<std::string_view> rows = ScannedRows(text);
    ASSERT_EQ(rows.size(), expected.size()) << "text \"" << Shown(text) << "\"";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].data(), expected[i].data())
          << "row " << i << " of \"" << Shown(text) << "\"";
      ASSERT_EQ(rows[i].size(), expected[i].size())
          << "row " << i << " of \"" << Shown(text) << "\"";
    }
  });
}

// Splits with both, reusing the fields of the row before as the loader's
// loop does, and compares every part of the result.
class FieldsCompared {
 public:
  FieldsCompared(char separator, std::size_t keep)
      : separator_(separator), keep_(keep), loaderSeparator_(ff::FieldSeparator(separator)) {}

  void Check(const std::string& text) {
    ff::SplitFields(text, loaderSeparator_, expected_, keep_);
    au::ScanFields(text, separator_, fields_, keep_);
    const std::string where = "separator '" + Shown(std::string(1, separator_)) + "', keep " +
                              std::to_string(keep_) + ", row \"" + Shown(text) + "\"";
    ASSERT_EQ(fields_.count, expected_.count) << where;
    ASSERT_EQ(fields_.blankPastKept, expected_.blankPastKept) << where;
    ASSERT_EQ(fields_.kept, expected_.kept) << where;
  }

 private:
  char separator_;
  std::size_t keep_;
  ff::Separator loaderSeparator_;
  ff::RowFields expected_;
  ff::RowFields fields_;
};

TEST(FieldScan, FieldsAreTheLoadersOnEveryShortRow) {
  // Blanks, breaks (cleaning removes them), a lone continuation byte and a
  // lead byte that needs one (cleaning replaces what is broken), and a
  // letter, beside the separator and the quote.
  struct Case {
    char separator;
    std::size_t keep;
  } cases[] = {{',', au::kFieldsKept}, {',', 0}, {',', 1}, {',', 2}, {';', 2}, {'\t', 1}, {'"', 2}};
  for (const Case& c : cases) {
    FieldsCompared compared(c.separator, c.keep);
    std::string alphabet = "a \t\r\n\"\x80\xc3";
    alphabet += c.separator;
    ForEveryText(alphabet, c.keep == au::kFieldsKept ? 5 : 4,
                 [&compared](const std::string& text) { compared.Check(text); });
    if (HasFatalFailure()) return;
  }
}

TEST(FieldScan, FieldsAreTheLoadersOnLongRows) {
  const std::string wide(3000, 'x');
  struct Case {
    const char* name;
    std::string row;
  } cases[] = {
      {"long quoted field with separators", "a,\"" + wide + ",," + wide + "\",b"},
      {"quote left open to the end", "a,\"" + wide + ",b,c"},
      {"many fields past the kept ones, all blank", "a" + std::string(5000, ',') + " \t"},
      {"a field past the kept ones not blank", std::string(40, ',') + "\" \"x,"},
      {"whole UTF-8 and a broken byte", "\xc3\xa9t\xc3\xa9,\xe2\x82\xac\xff,\"\xc3\"\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FieldsCompared compared(',', au::kFieldsKept);
    compared.Check(c.row);
  }
}

}  // namespace
