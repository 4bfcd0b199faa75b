/*
 * Turns a style value into its enumerator name, which the JSON output uses as the key for the runs
 * of that style.
 */
#include "Render.h"

namespace whatsnew {

std::string StyleName(zelmwhatsnew::StyleID style) {
  using namespace zelmwhatsnew;
  // Without a default label, a compiler can warn about an enumerator that has no case. A value
  // that matches none leaves the switch and is returned as its decimal number, such as "40" for
  // 40.
  switch (style) {
    case kStyleItemName:
      return "kStyleItemName";
    case kStyleItemDescription:
      return "kStyleItemDescription";
    case kStyleChangeText:
      return "kStyleChangeText";
    case kStyleMessage:
      return "kStyleMessage";
    case kStyleAside:
      return "kStyleAside";
    case kStyleCommitLink:
      return "kStyleCommitLink";
    case kStyleLink:
      return "kStyleLink";
    case kStyleIssueLink:
      return "kStyleIssueLink";
    case kStyleStatusLabel:
      return "kStyleStatusLabel";
    case kStyleReviewNote:
      return "kStyleReviewNote";
    case kStyleStatusLabelSecondary:
      return "kStyleStatusLabelSecondary";
    case kStyleSeparator:
      return "kStyleSeparator";
  }
  return std::to_string(static_cast<int>(style));  // a value the library does not record
}

}  // namespace whatsnew
