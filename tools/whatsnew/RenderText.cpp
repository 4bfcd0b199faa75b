/*
 * Returns the display text unchanged, ignoring styles and keeping control characters.
 */
#include "RenderFormats.h"

namespace whatsnew {

std::string RenderText(const RenderResult& result) { return result.text; }

}  // namespace whatsnew
