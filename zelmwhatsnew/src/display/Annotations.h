// Links and review annotations of the internal view, and the host settings
// the links are made from.
#pragma once

#include <string_view>
#include <vector>

#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace zelmwhatsnew {

struct WorkingTexts;  // display/DisplayLines.h

// Where the links of the internal view and the opted-out message point, and
// which issue keys get links. Host settings, read from the debug database
// with built-in defaults.
struct LinkSettings {
  UTF16String issueLinkBase;
  UTF16String commitLinkBase;
  UTF16String privacyPageAddress;
  UTF16String issueKeyPrefix;  // upper-cased; keys that begin with it get links

  static LinkSettings Read();
};

// A link text with its address; both empty for no link.
struct Link {
  UTF16String text;
  UTF16String address;
};

// The issue link of an issue key: in the internal view, for non-empty keys
// that begin with the issue-key prefix once both are upper-cased, the key
// text " KEY" and the issue address.
Link IssueLink(std::string_view issueKey, bool internalView, const WorkingTexts& texts,
               const LinkSettings& links);
// The commit link of a change-list ID: " " and its first seven characters,
// and the commit address of the whole ID. No link for an empty ID.
Link CommitLink(std::string_view changeListID, const LinkSettings& links);
// The review annotations of a change line of the item with the given key, in
// their order; fields are the change line's.
std::vector<UTF16String> ReviewAnnotations(const FeatureListDetail& change,
                                           const FeatureListDetail::Fields& fields,
                                           const UTF8String& itemKey);

}  // namespace zelmwhatsnew
