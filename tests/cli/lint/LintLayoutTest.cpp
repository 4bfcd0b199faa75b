// Where lint finds the fields, quotes and unusual bytes of a line: the
// rules' columns rest on it. The cases put each kind of byte at the start,
// the end and across the eight-byte words the layout reads in, and lay all
// lines out into one layout in turn, as lint reuses it row after row.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lint/RowScan.h"

namespace {

using whatsnew::lint::LayOut;
using whatsnew::lint::LineLayout;

TEST(LintLayout, FindsFieldsQuotesAndUnusualBytes) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::size_t> fieldStarts;
    std::size_t quotes;
    std::optional<std::size_t> openQuote;
    std::optional<std::size_t> doubledQuote;
    bool highBytes;
    bool controls;
  } cases[] = {
      {"empty", "", {0}, 0, {}, {}, false, false},
      {"plain words", "plain text of twenty", {0}, 0, {}, {}, false, false},
      {"commas ending and starting words",
       "abcdefg,ijklmnop,q",
       {0, 8, 17},
       0,
       {},
       {},
       false,
       false},
      {"comma at a word's start", "abcdefgh,x", {0, 9}, 0, {}, {}, false, false},
      {"comma between quotes", "abcdefgh\"ab,cd\"ef", {0}, 2, {}, {}, false, false},
      {"doubled quote across words", "abcd,\"x\"\"yy\"", {0, 5}, 4, {}, 7, false, false},
      {"quote left open", "abcdefghijklmno\"pq,r", {0}, 1, 15, {}, false, false},
      {"high bytes in the second word", "abcdefghijklmnop\xc3\xa9", {0}, 0, {}, {}, true, false},
      {"control ending a word", "abcdefghijklmno\x01", {0}, 0, {}, {}, false, true},
      {"delete at a word's start", "abcdefgh\x7f", {0}, 0, {}, {}, false, true},
      {"tab and carriage return are plain", "abc\tdefg\rhijklmn\r", {0}, 0, {}, {}, false, false},
      {"only the kept fields' starts",
       std::string(20, ','),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       0,
       {},
       {},
       false,
       false},
  };
  LineLayout layout;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayOut(c.line, layout);
    EXPECT_EQ(layout.fieldStarts, c.fieldStarts);
    EXPECT_EQ(layout.quotes, c.quotes);
    EXPECT_EQ(layout.openQuote, c.openQuote);
    EXPECT_EQ(layout.doubledQuote, c.doubledQuote);
    EXPECT_EQ(layout.highBytes, c.highBytes);
    EXPECT_EQ(layout.controls, c.controls);
  }
}

}  // namespace
