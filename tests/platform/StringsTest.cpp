// Conversions, case folding, template filling and number reading of the core
// library stand-in.
#include <gtest/gtest.h>
#include <utf8.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

#include "TestSupport.h"
#include "zelmcore/Strings.h"

namespace {

using zelm::UTF16String;
using zelm::UTF8String;
using zelmtest::U8;

// "U+0061 U+FFFD": readable in a failure message, exact in a comparison.
std::string Units(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    // The text "U+", four hex digits and the terminator take 7 bytes, so 8 hold any UTF-16 unit.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(unit));
    // The blank goes in before every unit but the first, so empty text gives an empty string and
    // no blank trails.
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}
std::string Units(const UTF16String& text) { return Units(std::u16string_view(text)); }
// The view made from a bare pointer ends at the first NUL, so this overload suits only expected
// texts without an embedded NUL. The other two carry a size and show NUL as U+0000.
std::string Units(const char16_t* text) { return Units(std::u16string_view(text)); }

// What utfcpp's replace_invalid followed by a UTF-16 conversion gives: the
// behaviour UTF8to16 is meant to have, computed independently.
std::u16string ReferenceUTF8to16(const std::string& bytes) {
  std::string repaired;
  // Repair has to come first, because utf8to16 throws on invalid input. With no replacement
  // argument, replace_invalid writes U+FFFD.
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(repaired));
  std::u16string units;
  utf8::utf8to16(repaired.begin(), repaired.end(), std::back_inserter(units));
  return units;
}

// Each text goes to UTF-16 and the result goes back to UTF-8, so the bytes at the end must equal
// those at the start. The forward result is also checked on its own, since two matching errors
// could cancel out in a round trip.
TEST(UTF8to16, ValidTextRoundTrips) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"empty", "", u""},
      {"ascii", "Hello, world", u"Hello, world"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two-byte", "\xC3\xA9", u"\u00E9"},
      {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
      {"last BMP", "\xEF\xBF\xBF", u"\uFFFF"},
      {"four-byte as surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"mixed", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", u"a\u00E9\u20AC\U0001F600z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UTF16String wide = zelm::UTF8to16(std::string_view(c.utf8));
    EXPECT_EQ(Units(wide), Units(c.utf16));
    const UTF8String narrow = zelm::UTF16to8(wide);
    // Building the string from data and size keeps an embedded NUL in the comparison: "a\0b" must
    // come back as three bytes, not as "a".
    EXPECT_EQ(std::string(narrow.data(), narrow.size()), c.utf8);
    // The length counts bytes of UTF-8 without a terminator. A surrogate pair such as U+1F600
    // counts 4, not 3 for each half.
    EXPECT_EQ(zelm::UTF8LengthOf(wide), c.utf8.size());
  }
}

// The first and last code point of each UTF-8 length, alone and between ASCII
// letters: a length sized one short for any of them cuts the last character.
TEST(UTF8to16, CodePointsAtTheEdgesOfEachLength) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"U+007F, last of one byte", "\x7F", u"\u007F"},
      {"U+0080, first of two bytes", "\xC2\x80", u"\u0080"},
      {"U+07FF, last of two bytes", "\xDF\xBF", u"\u07FF"},
      {"U+0800, first of three bytes", "\xE0\xA0\x80", u"\u0800"},
      {"U+FFFF, last of three bytes", "\xEF\xBF\xBF", u"\uFFFF"},
      {"U+10000, first of four bytes", "\xF0\x90\x80\x80", u"\U00010000"},
      {"U+10FFFF, last of four bytes", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
  };
  for (const auto& c : cases) {
    // The frame adds one byte on each side, so U+0800 is checked as 3 bytes alone and as 5 between
    // the letters. A character cut short or read too far would then also damage the "z".
    for (const bool framed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (framed ? ", between a and z" : ", alone"));
      const std::string utf8 = framed ? "a" + c.utf8 + "z" : c.utf8;
      const std::u16string utf16 = framed ? u"a" + c.utf16 + u"z" : c.utf16;
      // The predicted length and the converted text are checked separately, so a failure tells a
      // wrong size from wrong content.
      EXPECT_EQ(zelm::UTF8LengthOf(utf16), utf8.size());
      const UTF8String narrow = zelm::UTF16to8(std::u16string_view(utf16));
      EXPECT_EQ(std::string(narrow.data(), narrow.size()), utf8);
      EXPECT_EQ(Units(zelm::UTF8to16(std::string_view(utf8))), Units(utf16));
    }
  }
}

// A broken sequence gives one U+FFFD and takes its trail bytes with it, but never a byte that can
// start something new. In E2 28 A1 the E2 finds "(" where a trail byte is due and gives one mark,
// "(" stays, and the lone A1 gives a second mark. F8 is no lead byte at all, so it and its four
// trail bytes give five marks.
TEST(UTF8to16, EachInvalidSequenceBecomesOneReplacementCharacter) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"two-byte cut at end", "a\xC3", u"a\uFFFD"},
      {"three-byte cut at end", "a\xE2\x82", u"a\uFFFD"},
      {"four-byte cut at end", "\xF0\x9F\x98", u"\uFFFD"},
      {"three-byte cut before ascii",
       "\xE2\x82"
       "b",
       u"\uFFFDb"},
      {"four-byte cut before ascii", "\xF0\x9F\x98x", u"\uFFFDx"},
      {"lead then non-trail", "\xE2(\xA1", u"\uFFFD(\uFFFD"},
      {"lone trail bytes, one each", "\x80\xBF", u"\uFFFD\uFFFD"},
      {"overlong NUL", "\xC0\x80", u"\uFFFD"},
      {"overlong slash, three bytes", "\xE0\x80\xAF", u"\uFFFD"},
      {"overlong slash, four bytes", "\xF0\x80\x80\xAF", u"\uFFFD"},
      {"overlong swallows the trail bytes after it", "\xC0\x80\x80\x80z", u"\uFFFDz"},
      {"encoded lead surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"encoded trail surrogate", "\xED\xBF\xBF", u"\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
      {"F5 lead", "\xF5\x80\x80\x80", u"\uFFFD"},
      {"F8 lead and its trail bytes", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"FF byte",
       "\xFF"
       "a",
       u"\uFFFDa"},
      {"valid text around", "\xC3\xA9\xC3\xE2\x82\xAC", u"\u00E9\uFFFD\u20AC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UTF16String wide = zelm::UTF8to16(std::string_view(c.utf8));
    EXPECT_EQ(Units(wide), Units(c.utf16));
    // The reference is held to the same table, so these cases also show that the computed
    // reference and the hand-written units agree before the random test relies on it.
    EXPECT_EQ(Units(wide), Units(ReferenceUTF8to16(c.utf8)));
    // Std8ToUTF16String must follow the same replacement rule as UTF8to16.
    EXPECT_EQ(Units(zelm::Std8ToUTF16String(c.utf8)), Units(c.utf16));
  }
}

// Random byte strings, rich in lead and trail bytes, against utfcpp itself.
TEST(UTF8to16, AgreesWithReplaceInvalidOnRandomBytes) {
  // The fixed seed makes a failing round come up again on the next run with the same standard
  // library.
  std::mt19937 random(20240601);
  // The values sit where the rules change. E0 or F0 before 80 is overlong, ED before A0 encodes a
  // surrogate, F4 before BF passes U+10FFFF, and F8, FE and FF can start nothing.
  const unsigned char alphabet[] = {'a',  0x00, 0x7F, 0x80, 0x8F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF,
                                    0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xF8, 0xFE, 0xFF};
  // Both bounds of the distribution are inclusive, so the upper one is the last index, 19 for
  // these 20 bytes.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
  // Length 0 keeps the empty string among the inputs, and 12 leaves room for several sequences,
  // whole or cut, side by side.
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    // The length is drawn once, in the loop's initializer; drawing it in the condition would
    // change the count while the string grows.
    for (int i = length(random); i > 0; --i) bytes += static_cast<char>(alphabet[pick(random)]);
    const UTF16String wide = zelm::UTF8to16(std::string_view(bytes));
    // ASSERT ends the test at the first mismatch, so one error does not print thousands of
    // failures.
    ASSERT_EQ(Units(wide), Units(ReferenceUTF8to16(bytes)))
        << "bytes: " << ::testing::PrintToString(bytes);
  }
}

// A surrogate without its partner gives the three bytes EF BF BD and takes no other unit with it.
// In D800 D83D DE00 the first lead finds another lead, becomes a mark, and D83D still pairs with
// DE00, which makes 3 + 4 = 7 bytes.
TEST(UTF16to8, UnpairedSurrogatesBecomeReplacementCharacters) {
  struct Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {"lone lead at end", u"a\xD800", "a\xEF\xBF\xBD"},
      {"lone lead before ascii", u"\xDBFFx", "\xEF\xBF\xBDx"},
      {"lone trail", u"\xDC00", "\xEF\xBF\xBD"},
      {"pair in wrong order", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"lead, then a full pair", u"\xD800\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UTF8String narrow = zelm::UTF16to8(std::u16string_view(c.utf16));
    EXPECT_EQ(std::string(narrow.data(), narrow.size()), c.utf8);
    // The length must count 3 for an unpaired surrogate, as the conversion writes it; otherwise
    // the two would disagree on malformed text.
    EXPECT_EQ(zelm::UTF8LengthOf(c.utf16), c.utf8.size());
  }
}

TEST(AsciiToUTF16, WidensAsciiAndReplacesHighBytes) {
  EXPECT_EQ(Units(zelm::AsciiToUTF16("a~\x7F")), Units(u"a~\x7F"));
  // Bytes are taken one at a time here, so C3 A9 gives two marks, where UTF8to16 reads the same
  // bytes as the single character U+00E9.
  EXPECT_EQ(Units(zelm::AsciiToUTF16("a\xC3\xA9")), Units(u"a\uFFFD\uFFFD"));
}

TEST(Std8ToUTF8String, CopiesBytesUnchanged) {
  // The explicit length of 4 keeps the bytes after the NUL. FF and the cut C3 are invalid UTF-8
  // and must still come through, as this function does no repair.
  const std::string bytes("x\0\xFF\xC3", 4);
  const UTF8String copy = zelm::Std8ToUTF8String(bytes);
  EXPECT_EQ(std::string(copy.data(), copy.size()), bytes);
}

TEST(CaseFolding, FoldsAsciiLettersOnly) {
  // The neighbours of the letter ranges ('@', '[', '`', '{') and every
  // non-ASCII unit stay as they are.
  EXPECT_EQ(Units(zelm::UpperCase(u"@az[`{AZ\u00E9\u00DF\u0101\uFF41")),
            Units(u"@AZ[`{AZ\u00E9\u00DF\u0101\uFF41"));
  // C3 84 and C3 89 are capital letters in UTF-8. They stay because the folding looks at single
  // bytes and changes only A to Z.
  const UTF8String lowered = zelm::LowerCase(U8("@AZ[`{az\xC3\x84\xC3\x89"));
  EXPECT_EQ(std::string(lowered.data(), lowered.size()), "@az[`{az\xC3\x84\xC3\x89");

  const zelm::Locale& locale = zelm::Locale::Default();
  // All 256 byte values are tried, so a table entry wrong outside the letters shows too. For 'a'
  // the expected upper case is 97 - 32 = 65, and for 0x80 and above it is the value itself.
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const auto byte = static_cast<unsigned char>(c);
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    EXPECT_EQ(locale.ToUpper(byte), lower ? c - 32 : c);
    EXPECT_EQ(locale.ToLower(byte), upper ? c + 32 : c);
  }
}

TEST(RemoveUTF8BOM, DropsOnlyALeadingMark) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"leading mark", "\xEF\xBB\xBFtext", "text"},
      {"mark alone", "\xEF\xBB\xBF", ""},
      {"only the first mark", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
      {"mark later in the text", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"partial mark", "\xEF\xBB", "\xEF\xBB"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UTF8String text = U8(c.before);
    // The text is changed in place, so the check below reads the same object.
    zelm::RemoveUTF8BOM_IfPresent(text);
    EXPECT_EQ(std::string(text.data(), text.size()), c.after);
  }
}

// Text that came from an argument is not scanned again: "@0|@1" with "@1" and "B" gives "@1|B",
// where a second pass would give "B|B". An "@" without a digit after it stays, and scanning goes
// on at the next character, so "@@0" gives "@X".
TEST(ReplaceInString, OnePassOverTheTemplate) {
  const std::string args[10] = {"zero", "one", "two",   "three", "four",
                                "five", "six", "seven", "eight", "nine"};
  struct Case {
    const char* name;
    std::string text;
    std::string r0;
    std::string r1;
    std::string expected;
  } cases[] = {
      {"two placeholders", "a@0b@1c", "X", "Y", "aXbYc"},
      {"an argument holding @1 stays", "@0|@1", "@1", "B", "@1|B"},
      {"an argument holding @0 stays", "@0", "@0@0", "", "@0@0"},
      {"repeated placeholder", "@0@0", "X", "", "XX"},
      {"@ at the end", "x@", "X", "", "x@"},
      {"@ before a non-digit", "@a @@0", "X", "", "@a @X"},
      {"empty argument", "[@1]", "X", "", "[]"},
      {"empty template", "", "X", "Y", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The empty e stands for arguments 2 to 9, which no template in the table refers to.
    const UTF8String r0 = U8(c.r0), r1 = U8(c.r1), e;
    const UTF8String narrow = zelm::ReplaceInString(U8(c.text), r0, r1, e, e, e, e, e, e, e, e);
    EXPECT_EQ(std::string(narrow.data(), narrow.size()), c.expected);
    const UTF16String w0 = zelmtest::U16(c.r0), w1 = zelmtest::U16(c.r1), we;
    // The UTF-16 overload must fill the same templates with the same results as the UTF-8 one.
    const UTF16String wide =
        zelm::ReplaceInString(zelmtest::U16(c.text), w0, w1, we, we, we, we, we, we, we, we);
    EXPECT_EQ(zelmtest::ToStd(wide), c.expected);
  }

  UTF8String all[10];
  for (int i = 0; i < 10; ++i) all[i] = U8(args[i]);
  // The template names the arguments in descending order and each argument is a different word, so
  // a digit tied to the wrong argument shows in the result.
  const UTF8String filled =
      zelm::ReplaceInString(U8("@9,@8,@7,@6,@5,@4,@3,@2,@1,@0"), all[0], all[1], all[2], all[3],
                            all[4], all[5], all[6], all[7], all[8], all[9]);
  EXPECT_EQ(zelmtest::ToStd(filled), "nine,eight,seven,six,five,four,three,two,one,zero");
}

TEST(StringToNumber, ReadsWholeDecimalNumbersOnly) {
  // A refused text must leave the output alone. This start value is the number of no text in the
  // table, so any write by a failing call is noticed.
  constexpr std::int64_t kUntouched = 4242;
  struct Case {
    const char* name;
    std::u16string text;
    bool ok;
    std::int64_t value;
  } cases[] = {
      {"plain", u"42", true, 42},
      {"zero", u"0", true, 0},
      {"leading zeros", u"007", true, 7},
      {"blanks and tabs around", u" \t 42\t ", true, 42},
      {"plus sign", u"+7", true, 7},
      {"minus sign", u"-7", true, -7},
      {"minus zero", u"-0", true, 0},
      {"int64 max", u"9223372036854775807", true, INT64_MAX},
      {"int64 min", u"-9223372036854775808", true, INT64_MIN},
      {"max plus one", u"9223372036854775808", false, kUntouched},
      {"min minus one", u"-9223372036854775809", false, kUntouched},
      {"far too long", u"123456789012345678901234567890", false, kUntouched},
      {"empty", u"", false, kUntouched},
      {"blanks only", u" \t ", false, kUntouched},
      {"sign only", u"-", false, kUntouched},
      {"sign then blank", u"- 5", false, kUntouched},
      {"two signs", u"+-1", false, kUntouched},
      {"trailing letter", u"12a", false, kUntouched},
      {"leading letter", u"a12", false, kUntouched},
      {"inner blank", u"1 2", false, kUntouched},
      {"hex", u"0x10", false, kUntouched},
      {"decimal point", u"1.5", false, kUntouched},
      {"newline is not a blank", u"5\n", false, kUntouched},
      {"non-ASCII digit", u"\uFF11", false, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is set afresh for each case, so a number read in one case cannot pass for the
    // result of the next.
    std::int64_t value = kUntouched;
    EXPECT_EQ(zelm::StringToNumber(UTF16String(c.text.data(), c.text.size()), value,
                                   zelm::kStringToNumberDecimal),
              c.ok);
    // This is checked for refusals too, where the expected value is the start value.
    EXPECT_EQ(value, c.value);
  }
}

TEST(StringToNumber, RefusesFlagsOtherThanDecimal) {
  // The text "5" is a valid decimal number, so the refusal can only come from the flags.
  for (std::uint32_t flags : {0u, 2u, 3u}) {
    SCOPED_TRACE(flags);
    // The start value differs from the 5 in the text, so a write despite the refusal would show.
    std::int64_t value = 9;
    EXPECT_FALSE(zelm::StringToNumber(UTF16String(u"5"), value, flags));
    EXPECT_EQ(value, 9);
  }
}

}  // namespace
