// The flat copy of the seen identities that the list's walks ask: it must
// answer exactly as the set it copies, whatever the identities' bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "StateSupport.h"
#include "state/SeenIndex.h"

namespace {

using namespace statetest;
using zelmwhatsnew::SeenIndex;

// An identity whose first eight bytes, which place it in the table, are
// `place`, and whose last byte tells it from others in the same place.
Guid At(std::uint8_t place, std::uint8_t tag) {
  Guid::Bytes bytes{};
  bytes[0] = place;
  bytes[15] = tag;
  return Guid(bytes);
}

TEST(SeenIndexTest, AnswersAsTheSetItCopies) {
  struct Case {
    const char* name;
    GuidSet members;
  };
  // Four or five members make a table of eight slots: members placed at 6
  // and 7 run over its end into slots 0 and 1, and identities placed at 8,
  // 0x10 or 0x18 fall on slot 0 as those placed at 0 do.
  const Case cases[] = {
      {"empty", {}},
      {"one", {At(3, 1)}},
      {"the nil identity", {Guid(), At(3, 1)}},
      {"several in one place", {At(3, 1), At(3, 2), At(3, 3), At(0x13, 4)}},
      {"running over the end", {At(6, 1), At(7, 1), At(7, 2), At(0x0f, 3), At(0, 1)}},
  };
  std::vector<Guid> asked = {Guid(), At(0, 1), At(0, 2), At(8, 1), At(0x10, 1), At(0x18, 1)};
  for (const std::uint8_t place : std::vector<std::uint8_t>{3, 6, 7, 0x0f, 0x13}) {
    for (std::uint8_t tag = 0; tag < 6; ++tag) asked.push_back(At(place, tag));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SeenIndex index(c.members);
    for (const Guid& guid : asked) {
      EXPECT_EQ(index.Contains(guid), c.members.count(guid) != 0) << guid.AsUTF8String();
    }
  }
}

}  // namespace
