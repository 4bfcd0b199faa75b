// Link addresses checked with liburiparser.
#include <uriparser/Uri.h>

#include <algorithm>

#include "zelmwhatsnew/authoring/LinkAddress.h"

namespace zelmwhatsnew::authoring {

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool HasBadPercentEscape(std::string_view address) {
  for (std::size_t at = address.find('%'); at != std::string_view::npos;
       at = address.find('%', at + 1)) {
    // The length test runs first so that both digits can be indexed. In "a%4" the sign is at 1 and
    // the size is 3, so the escape is cut off and counts as bad.
    if (at + 2 >= address.size() || !IsHex(address[at + 1]) || !IsHex(address[at + 2])) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The first problem found is the one reported, so an address with both a blank and a bad escape
// gives kBlank.
AddressProblem CheckLinkAddress(std::string_view address) {
  if (address.empty()) return AddressProblem::kEmpty;
  if (std::any_of(address.begin(), address.end(), [](char c) {
        // As a signed char, a byte of 0x80 or above would be negative and pass for a control
        // character; unsigned, it goes on to the later checks.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
      })) {
    return AddressProblem::kBlank;
  }
  if (HasBadPercentEscape(address)) return AddressProblem::kBadPercentEscape;

  UriUriA uri;
  const char* errorPos = nullptr;
  const int parsed =
      uriParseSingleUriExA(&uri, address.data(), address.data() + address.size(), &errorPos);
  // uriparser needs no freeing of the members after a failed parse, so this return may skip the
  // call below.
  if (parsed != URI_SUCCESS) return AddressProblem::kDoesNotParse;
  AddressProblem problem = AddressProblem::kNone;
  // A host is either an address literal or a text that is not empty; a host text whose two ends
  // coincide counts as none.
  const bool hasHost =
      uri.hostData.ip4 != nullptr || uri.hostData.ip6 != nullptr ||
      uri.hostData.ipFuture.first != nullptr ||
      (uri.hostText.first != nullptr && uri.hostText.afterLast != uri.hostText.first);
  // A missing scheme is reported ahead of a missing host: "/a/b" lacks both and gives
  // kNotAbsolute.
  if (uri.scheme.first == nullptr) {
    problem = AddressProblem::kNotAbsolute;
  } else if (!hasHost) {
    problem = AddressProblem::kNoHost;
  }
  // Each path after a successful parse must come through here, or the memory the parser allocated
  // would leak.
  uriFreeUriMembersA(&uri);
  return problem;
}

// The texts are predicates, to be put after the address or its name in a message; kNone gives an
// empty one.
std::string_view DescribeAddressProblem(AddressProblem problem) {
  switch (problem) {
    case AddressProblem::kNone:
      return "";
    case AddressProblem::kEmpty:
      return "is empty";
    case AddressProblem::kBlank:
      return "holds a blank or a control character";
    case AddressProblem::kBadPercentEscape:
      return "holds a \"%\" that is not followed by two hexadecimal digits";
    case AddressProblem::kDoesNotParse:
      return "is not a URI (RFC 3986)";
    case AddressProblem::kNotAbsolute:
      return "has no scheme";
    case AddressProblem::kNoHost:
      return "has no host";
  }
  return "";
}

}  // namespace zelmwhatsnew::authoring
