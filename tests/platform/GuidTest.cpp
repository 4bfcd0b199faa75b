// Guid text form and the Murmur3 mixer.
#include <gtest/gtest.h>
#include <murmurhash.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "TestSupport.h"
#include "zelmcore/Guid.h"

namespace {

using zelm::Guid;
using zelmtest::ToStd;
using zelmtest::U8;

// Sixteen different bytes, each with two different hex digits.
const Guid::Bytes kSampleBytes = {0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67, 0x78,
                                  0x89, 0x9A, 0xAB, 0xBC, 0xCD, 0xDE, 0xEF, 0xF0};

// MurmurHash3 x64 128 of the text, seed 0, laid out as h1 then h2, each
// little-endian: the layout written out byte by byte.
Guid::Bytes ExpectedHash(const std::string& text) {
  std::uint64_t hash[2] = {0, 0};
  // The whole text is hashed in one call, which makes the result independent of how a mixer was
  // fed.
  lmmh_x64_128(text.data(), static_cast<unsigned>(text.size()), 0, hash);
  Guid::Bytes bytes{};
  for (int word = 0; word < 2; ++word) {
    for (int i = 0; i < 8; ++i) {
      // Shifts instead of a memory copy keep the layout the same on any host. A first word of
      // 0x0102030405060708 gives bytes[0] = 0x08 and bytes[7] = 0x01; the second word starts at
      // index 8.
      bytes[static_cast<std::size_t>(8 * word + i)] =
          static_cast<std::uint8_t>((hash[word] >> (8 * i)) & 0xFF);
    }
  }
  return bytes;
}

TEST(Guid, TextFormRoundTrips) {
  const Guid guid(kSampleBytes);
  // Bytes print in storage order with hyphens after bytes 4, 6, 8 and 10. No group is
  // byte-swapped, and the digits come out in lower case.
  EXPECT_EQ(ToStd(guid.AsUTF8String()), "01122334-4556-6778-899a-abbccddeeff0");
  EXPECT_EQ(Guid(guid.AsUTF8String()), guid);
  EXPECT_EQ(Guid(U8("01122334-4556-6778-899A-ABBCCDDEEFF0")), guid) << "upper-case digits";
  EXPECT_EQ(Guid(U8("01122334-4556-6778-899a-ABBCCDDEEFF0")), guid) << "mixed case";

  std::uint8_t out[16] = {};
  // Writes all 16 bytes into a plain buffer that the caller provides.
  guid.GuidToBytes(out);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 16),
            std::vector<std::uint8_t>(guid.GetBytes().begin(), guid.GetBytes().end()));

  EXPECT_TRUE(Guid().IsNil());
  EXPECT_EQ(ToStd(Guid().AsUTF8String()), "00000000-0000-0000-0000-000000000000");
}

// Malformed text raises no exception; the nil Guid is the only sign of it. Callers who must tell
// bad text from the all-zero Guid have to check the text themselves.
TEST(Guid, AnyOtherTextGivesTheNilGuid) {
  struct Case {
    const char* name;
    // A std::string, because one case contains a NUL and needs its length of 36 given. That
    // literal is split after \0 since the digits that follow would otherwise join the octal
    // escape.
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one digit short", "0112233-4556-6778-899a-abbccddeeff0"},
      {"one digit long", "011223344-4556-6778-899a-abbccddeeff0"},
      {"trailing digit", "01122334-4556-6778-899a-abbccddeeff00"},
      {"hyphen moved left", "0112233-44556-6778-899a-abbccddeeff0"},
      {"hyphen moved right", "0112-23344556-6778-899a-abbccddeeff0"},
      {"no hyphens, padded to length", "0112233445566778899aabbccddeeff0xxxx"},
      {"digit where a hyphen belongs", "0112233404556-6778-899a-abbccddeeff0"},
      {"hyphen where a digit belongs", "01122334-4556-6778-899a-abbc-ddeeff0"},
      {"non-hex letter", "0112g334-4556-6778-899a-abbccddeeff0"},
      {"blank", "0112 334-4556-6778-899a-abbccddeeff0"},
      {"braces", "{0112234-4556-6778-899a-abbccddeeff}"},
      {"embedded NUL", std::string("0112\0"
                                   "334-4556-6778-899a-abbccddeeff0",
                                   36)},
      {"surrounding blanks", " 0112233-4556-6778-899a-abbccddeeff0"},
  };
  // Apart from the empty, short and long texts, the cases are exactly 36 characters long, so a
  // length check alone would let them through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Guid(U8(c.text)).IsNil());
  }
}

TEST(Murmur3Mixer, HashesTheConcatenationOfUpdates) {
  struct Case {
    const char* name;
    std::vector<std::string> updates;
  } cases[] = {
      {"no updates", {}},
      {"one update", {"abcde"}},
      {"split with an empty update", {"ab", "", "cde"}},
      {"byte by byte", {"a", "b", "c", "d", "e"}},
      {"longer than one block", {std::string(40, 'x'), std::string(9, '\0'), "tail"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh mixer, as the updates pile up in its state. The longest case feeds 40
    // + 9 + 4 = 53 bytes, three 16-byte blocks and a tail of 5, with NUL bytes that count like
    // others.
    zelm::MixHashGuidT<zelm::Murmur3MixerState> mixer;
    std::string all;
    for (const std::string& update : c.updates) {
      mixer.Update(update.data(), update.size());
      all += update;
    }
    Guid result;
    EXPECT_TRUE(mixer.GetResult(result));
    EXPECT_EQ(result.GetBytes(), ExpectedHash(all));
    // The state still holds the complete input after GetResult, so its memory use grows with
    // everything that was fed in.
    EXPECT_EQ(mixer.GetState().Buffer(), all);
  }
}

// Both inputs have the same bytes in a different order, so a mix that ignored order would fail.
// The free functions are used on the bare state, without MixHashGuidT.
TEST(Murmur3Mixer, DifferentContentGivesDifferentGuids) {
  zelm::Murmur3MixerState first;
  zelm::Murmur3MixerState second;
  zelm::UpdateHashState(first, "ab", 2);
  zelm::UpdateHashState(second, "ba", 2);
  Guid a;
  Guid b;
  zelm::GetHashResult(first, a);
  zelm::GetHashResult(second, b);
  EXPECT_NE(a, b);
  // The repeated a must find its equal in the set, which needs the hash and the comparison of Guid
  // to agree.
  const std::unordered_set<Guid> set = {a, b, a};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
