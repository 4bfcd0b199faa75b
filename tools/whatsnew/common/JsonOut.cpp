/*
 * Writes keys and strings as escaped JSON, handing on a full buffer before a key.
 */
#include "common/JsonOut.h"

#include "common/Json.h"

namespace whatsnew {

void JsonOut::Member(std::string_view key) {
  Spill();
  Separate();
  AppendJsonString(out_, key);
  out_ += ": ";
}

void JsonOut::String(std::string_view text) { AppendJsonString(out_, text); }

}  // namespace whatsnew
