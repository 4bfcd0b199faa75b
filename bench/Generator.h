// Deterministic What's New texts and beta feature registries for the
// benchmarks: the same shape and seed give the same bytes on every run and
// every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zelmcore/Strings.h"

namespace zelmbench {

// A text of changeRows change rows whose grouping IDs and issue keys name the
// first `features` features of a registry installed with the same count.
// Besides the change rows it holds a title row, the header (behind a
// byte-order mark), a Changes-Since row, and a few comment and blank rows.
//
// The change rows are spread over the features (about 60 %) and the four
// sections (MISC and BUGFIX about 13 % each, INTERNAL 7 %, UNREVIEWED 4 %),
// with 3 % unknown grouping IDs. About a fifth of the messages hold a comma
// and are quoted, 15 % are non-ASCII, 5 % are long (0.4 to 2 KB), 3 % are
// localization templates and 2 % are empty; 9 % of the rows ask for a
// rating, 17 % name a platform, 10 % a first relevant version, 14 % a
// discussion address and half of them a change-list ID.
struct TextShape {
  std::size_t changeRows = 1000;
  std::size_t features = 50;
  std::uint64_t seed = 1;
  bool crlf = false;  // carriage return and line feed line ends
};

// The registry's JIRA ID of feature `index`, which rows use as grouping ID.
std::string FeatureJiraID(std::size_t index);
// The registry key of feature `index`.
std::string FeatureBetaKey(std::size_t index);

zelm::UTF8String GenerateWhatsNewText(const TextShape& shape);

// Replaces the registry of the application-support stand-in with `features`
// features: mostly public betas, some internal, in development or released;
// about 45 % switched on, 35 % available for enablement, 5 % hidden by
// default; names and descriptions partly non-ASCII.
void InstallBetaRegistry(std::size_t features, std::uint64_t seed = 1);

// A stored seen list of `count` distinct identities in their text form,
// separated by single blanks, as the display writes it.
zelm::UTF8String GenerateSeenList(std::size_t count, std::uint64_t seed = 1);

// A stored list of `count` versions in which What's New was seen, separated
// by single blanks. The first ten fall into the relevance ranges of the
// generated texts; the others lie below every range, so that a longer list
// costs the filter more work and shows the same change lines.
zelm::UTF8String GenerateSeenVersions(std::size_t count);

}  // namespace zelmbench
