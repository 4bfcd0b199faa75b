// The program's JSON strings against nlohmann's own serializer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/Json.h"
#include "common/JsonOut.h"

namespace {

using namespace std::string_literals;
using Json = nlohmann::json;

std::string Nlohmann(const std::string& text) {
  // Indent -1 gives the compact form, and false for ensure_ascii leaves valid characters beyond
  // ASCII as raw UTF-8. The replace handler writes U+FFFD for ill-formed bytes, where the default
  // strict handler would throw.
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Ours(const std::string& text) {
  std::string out;
  // The result has to include the surrounding quotes, because dump writes them too.
  whatsnew::AppendJsonString(out, text);
  return out;
}

TEST(JsonStringTest, HostileStringsAreWrittenAsNlohmannWritesThem) {
  // The s suffix keeps the bytes after an embedded NUL. A plain literal would become a std::string
  // that ends at the NUL.
  const std::string cases[] = {
      "",
      "plain ascii / slash",
      "nul \0 and unit separator \x1f"s,
      "\b\f\n\r\t\x0b\x1b[31m",
      "quote \" backslash \\",
      "DEL \x7f and C1 \xC2\x85 \xC2\x9F",
      "line and paragraph separators \xE2\x80\xA8 \xE2\x80\xA9",
      "four bytes \xF0\x9F\x98\x80, the last character \xF4\x8F\xBF\xBF",
      "lone continuation \x80 and \xBF",
      "impossible bytes \xC0\xAF \xC1\xBF \xF5\x80 \xFF\xFE",
      "overlong \xE0\x80\xAF and \xF0\x80\x80\xAF",
      "surrogate \xED\xA0\x80 and \xED\xBF\xBF",
      "beyond U+10FFFF \xF4\x90\x80\x80",
      "cut short \xE2\x82 then \xF0\x9F\x98 then",
      "lead before ascii \xC3( and \xE2\x28\xA1",
      "cut at the end \xE2\x82",
      "cut at the end \xF0",
      "BOM \xEF\xBB\xBF and U+FFFD \xEF\xBF\xBD",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Ours(text), Nlohmann(text));
  }
}

// Every string of one and two bytes, and every one of three and four bytes
// over the bytes where the decoding decides something.
TEST(JsonStringTest, EveryShortByteStringIsWrittenAsNlohmannWritesIt) {
  std::vector<std::string> strings;
  for (int a = 0; a < 256; ++a) {
    strings.push_back(std::string(1, static_cast<char>(a)));
    // The braces build a string from a list of chars, so NUL bytes count. Both loops add 256 +
    // 65,536 strings.
    for (int b = 0; b < 256; ++b) strings.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  // 80, 8f, 90, 9f, a0 and bf bound the second byte allowed after e0, ed, f0 and f4. These 25
  // bytes give 15,625 triples and 390,625 quadruples.
  const std::string edges =
      "\x00\x1f\x22\x41\x5c\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0\xc2\xdf\xe0"
      "\xe1\xed\xee\xef\xf0\xf1\xf4\xf5\xff"s;
  for (const char a : edges) {
    for (const char b : edges) {
      for (const char c : edges) {
        strings.push_back({a, b, c});
        for (const char d : edges) strings.push_back({a, b, c, d});
      }
    }
  }
  std::size_t differing = 0;
  for (const std::string& text : strings) {
    if (Ours(text) != Nlohmann(text)) {
      ADD_FAILURE() << "differs for bytes " << ::testing::PrintToString(text);
      // ADD_FAILURE does not end the test, so this break caps the output at ten reports.
      if (++differing == 10) break;
    }
  }
}

// A writer with a sink hands on the very bytes the writer without one
// keeps, in pieces, and keeps only what it has not handed on.
TEST(JsonOutTest, ASinkGetsTheSameDocumentInPieces) {
  const auto write = [](whatsnew::JsonOut& out) {
    out.Open('{');
    out.Member("items");
    out.Open('[');
    for (int i = 0; i < 20000; ++i) {
      out.Element();
      out.Open('{');
      out.StringMember("key", "item \"" + std::to_string(i) + "\"\n");
      out.IntegerMember("n", i);
      out.BoolMember("odd", i % 2 == 1);
      out.Close('}');
    }
    out.Close(']');
    out.Close('}');
  };
  whatsnew::JsonOut whole;
  write(whole);
  const std::string expected = whole.Take();
  std::ostringstream sink;
  whatsnew::JsonOut pieces(sink);
  write(pieces);
  const std::string rest = pieces.Take();
  EXPECT_LT(rest.size(), expected.size() / 4);  // most of it went to the sink already
  EXPECT_EQ(sink.str() + rest, expected);
}

}  // namespace
