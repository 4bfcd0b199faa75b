#include "render/TextFormat.h"

#include "render/StyleRuns.h"

namespace whatsnew::render {

// With room for one more byte, so that the line feed a terminal or a file
// gets after a text that does not end its line costs no second copy. Each
// replacement makes the text longer; the room grows then, as it must.
std::string RenderText(const RenderResult& result) {
  std::string out;
  out.reserve(result.text.size() + 1);
  AppendWithoutControls(out, result.text);
  return out;
}

}  // namespace whatsnew::render
