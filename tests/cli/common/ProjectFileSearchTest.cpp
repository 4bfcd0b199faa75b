// Where the program finds whatsnew.toml: the nearest one at or above the
// current folder, never above the project's root (a folder holding .git, a
// folder or a worktree's file) nor past the file system's root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/ProjectFile.h"

namespace {

namespace fs = std::filesystem;

TEST(ProjectFileSearchTest, FindsTheNearestFileUpToTheProjectRoot) {
  const fs::path root = fs::temp_directory_path() / ("zelm-project-" + std::to_string(getpid()));
  struct Case {
    const char* name;
    std::vector<std::string> files;    // below root; a name ending in / is a folder
    std::string from;                  // below root
    std::optional<std::string> found;  // below root
  } cases[] = {
      {"in the folder", {"a/whatsnew.toml"}, "a", "a/whatsnew.toml"},
      {"two folders up", {"a/whatsnew.toml", "a/b/c/"}, "a/b/c", "a/whatsnew.toml"},
      {"nearest wins",
       {"a/whatsnew.toml", "a/b/whatsnew.toml", "a/b/c/"},
       "a/b/c",
       "a/b/whatsnew.toml"},
      {"not above a .git folder",
       {"a/whatsnew.toml", "a/b/.git/", "a/b/c/"},
       "a/b/c",
       std::nullopt},
      {"not above a worktree's .git file",
       {"a/whatsnew.toml", "a/b/.git", "a/b/c/"},
       "a/b/c",
       std::nullopt},
      {"at the .git folder itself", {"a/whatsnew.toml", "a/.git/"}, "a", "a/whatsnew.toml"},
      {"a folder of that name is no file", {"a/.git/", "a/whatsnew.toml/"}, "a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    fs::create_directories(root / ".git");  // stops every case at root
    for (const std::string& file : c.files) {
      if (file.back() == '/') {
        fs::create_directories(root / file);
      } else {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "\n";
      }
    }
    const std::optional<fs::path> found = whatsnew::FindProjectFile(root / c.from);
    if (c.found) {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(root / *c.found));
    } else {
      EXPECT_FALSE(found.has_value()) << *found;
    }
  }
  fs::remove_all(root);
}

}  // namespace
