// Link addresses as RFC 3986 absolute URIs with a host.
#include <gtest/gtest.h>

#include "zelmwhatsnew/authoring/LinkAddress.h"

namespace {

using zelmwhatsnew::authoring::AddressProblem;
using zelmwhatsnew::authoring::CheckLinkAddress;
using zelmwhatsnew::authoring::DescribeAddressProblem;

TEST(LinkAddressTest, ChecksEachProblem) {
  struct Case {
    const char* address;
    // The one problem reported when several could fit: a blank inside the host is kBlank and not
    // kDoesNotParse. The byte 7F counts as a blank too. Characters beyond ASCII do not parse as
    // they stand but pass when percent-escaped, as %C3%A9 does. An address without a scheme is
    // kNotAbsolute even if it names a host, while mailto: has a scheme and fails for its missing
    // host.
    AddressProblem expected;
  } cases[] = {
      {"https://community.example.com/t/auto-tagging/812", AddressProblem::kNone},
      {"https://example.com", AddressProblem::kNone},
      {"https://[::1]/x", AddressProblem::kNone},
      {"https://192.0.2.1:8080/a?b=c#d", AddressProblem::kNone},
      {"https://example.com/a%20b%C3%A9", AddressProblem::kNone},
      {"http://example.com/", AddressProblem::kNone},
      {"", AddressProblem::kEmpty},
      {"https://exa mple.com/x", AddressProblem::kBlank},
      {"https://example.com/\tx", AddressProblem::kBlank},
      {"https://example.com/\x7f", AddressProblem::kBlank},
      {"https://example.com/%zz", AddressProblem::kBadPercentEscape},
      {"https://example.com/%4", AddressProblem::kBadPercentEscape},
      {"https://example.com/%", AddressProblem::kBadPercentEscape},
      {"https://[::1/x", AddressProblem::kDoesNotParse},
      {"https://example.com/\xE2\x80\xA6", AddressProblem::kDoesNotParse},
      {"https://exa<mple.com/", AddressProblem::kDoesNotParse},
      {"//example.com/x", AddressProblem::kNotAbsolute},
      {"/t/812", AddressProblem::kNotAbsolute},
      {"https://", AddressProblem::kNoHost},
      {"https:///path", AddressProblem::kNoHost},
      {"mailto:someone@example.com", AddressProblem::kNoHost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(CheckLinkAddress(c.address), c.expected);
    // The description is empty for kNone and for no other problem listed here, so a caller may
    // take an empty text as a good address.
    EXPECT_EQ(DescribeAddressProblem(c.expected).empty(), c.expected == AddressProblem::kNone);
  }
}

}  // namespace
