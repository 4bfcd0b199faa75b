// The persisted seen state: its keys and the form of its lists.
#pragma once

#include <string_view>

#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

inline constexpr const char* kStoreKeySeenItems = "WhatsNew.AllSeenItems";
inline constexpr const char* kStoreKeyLastVersion = "WhatsNew.LastVersionSeenWhatsNew";
inline constexpr const char* kStoreKeyAllVersions = "WhatsNew.AllVersionSeenWhatsNew";

// Calls element(text) for each element of a stored list: elements are cut at
// blanks, a run of blanks is one separator, blanks at the end add nothing
// and blanks at the very start give one empty first element. An empty value
// has no elements. Only the blank separates.
template <typename Element>
void ForEachListElement(std::string_view value, Element&& element) {
  if (value.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = value.find(' ', start);
    element(value.substr(start, blank == std::string_view::npos ? value.npos : blank - start));
    if (blank == std::string_view::npos) return;
    start = value.find_first_not_of(' ', blank);
    if (start == std::string_view::npos) return;
  }
}

// Appends text to a list in the stored form: one blank before every element
// but the first of a list still empty.
inline void AppendListElement(UTF8String& list, std::string_view text) {
  if (!list.empty()) list += ' ';
  list.append(text.data(), text.size());
}

// The stored version list of a set of versions, in the byte order of their
// texts (an empty version last), so that the same versions always write the
// same bytes.
UTF8String SortedVersionList(const VersionSet& versions);

}  // namespace zelmwhatsnew
