// A baseline: the known problems of a project's files, which lint leaves
// out of its report and its status until they change. A problem is known by
// its file (as the command line names it), its rule and the text of its row,
// not by its line number: rows moved up or down stay silenced, and an edit
// of the row brings its problems back. Problems of the file as a whole
// (line 0) are known by their message instead of a row.
//
// The file is JSON, one problem a line, sorted, so that it diffs well:
//   {"formatVersion": 1, "problems": [
//   {"file": "WhatsNew.csv", "rule": "platform", "row": "3.4,...", "message": "..."}
//   ]}
// The message is there for readers; it is not compared.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lint/Lint.h"

namespace whatsnew::lint {

// The rows of a text, found once: row N is line N, without its line break.
class TextRows {
 public:
  explicit TextRows(std::string_view text);
  std::string_view Row(std::size_t line) const;

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

class Baseline {
 public:
  // Reads a baseline; throws Error "PATH: ..." when it cannot be read or is
  // not one.
  static Baseline Read(const std::string& path);

  // Whether the problem is a known one, each entry silencing one problem.
  bool Silences(const std::string& file, const Problem& problem, const TextRows& rows);

  // Records the problem as known.
  void Add(const std::string& file, const Problem& problem, const TextRows& rows);

  // Writes the known problems to path; throws Error when it cannot.
  void Write(const std::string& path) const;

  std::size_t Size() const { return entries_.size(); }
  // The entries that silenced nothing so far.
  std::size_t Unused() const;

 private:
  struct Entry {
    std::string file, rule, row, message;
    bool used = false;
  };
  static std::string Key(std::string_view file, std::string_view rule, std::string_view row);
  static std::string Identity(const Problem& problem, const TextRows& rows);

  std::vector<Entry> entries_;
  // From Key to the entries not used yet, last first.
  std::unordered_map<std::string, std::vector<std::size_t>> unused_;
};

}  // namespace whatsnew::lint
