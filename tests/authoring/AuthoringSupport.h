// Helpers for the authoring interface tests: What's New texts on disk and a
// registry of the features a text names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace authoringtest {

std::string ReadBytes(const std::filesystem::path& path);

// Registers a public beta feature, switched on, for every grouping ID that a
// change row names and that is no section, so that rows find feature items
// as well as sections and unknown keys.
void RegisterFeaturesNamedBy(std::string_view text);

}  // namespace authoringtest
