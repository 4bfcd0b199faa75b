/*
 * Keeps known problems as entries and matches new ones against them through a key of file, rule
 * and row text. Read fills both the entries and the index of unused ones; Silences then uses up
 * that index one entry at a time, and Unused counts what is left. Add and Write go the other way,
 * from problems found to a sorted file.
 */
#include "lint/Baseline.h"

#include <utf8.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "common/Error.h"
#include "common/Files.h"

namespace whatsnew::lint {
namespace {

// Rows are compared as valid UTF-8, as the baseline's JSON holds them.
std::string Valid(std::string_view text) { return utf8::replace_invalid(std::string(text)); }

}  // namespace

TextRows::TextRows(std::string_view text) : text_(text) {
  // A row starts at 0 and after each line feed, so "a\nb\n" gives 0, 2 and 4: the text's end
  // counts as an empty third row.
  starts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') starts_.push_back(i + 1);
  }
}

std::string_view TextRows::Row(std::size_t line) const {
  if (line == 0 || line > starts_.size()) return {};
  const std::size_t begin = starts_[line - 1];
  // The last row has no line feed to leave out. In "ab\r\ncd" the starts are 0 and 4, so row 1
  // ends at 3, then at 2 without its carriage return.
  std::size_t end = line < starts_.size() ? starts_[line] - 1 : text_.size();
  if (end > begin && text_[end - 1] == '\r') --end;
  return text_.substr(begin, end - begin);
}

std::string Baseline::Key(std::string_view file, std::string_view rule, std::string_view row) {
  std::string key;
  key.reserve(file.size() + rule.size() + row.size() + 2);
  // The zero bytes keep the parts apart: without them file "a" with rule "bc" would get the key of
  // file "ab" with rule "c".
  key.append(file).append(1, '\0').append(rule).append(1, '\0').append(row);
  return key;
}

std::string Baseline::Identity(const Problem& problem, const TextRows& rows) {
  return Valid(problem.line == 0 ? std::string_view(problem.message) : rows.Row(problem.line));
}

Baseline Baseline::Read(const std::string& path) {
  const std::string text = ReadFileText(path);
  Baseline baseline;
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    if (json.at("formatVersion").get<int>() != 1) {
      throw Error(path +
                  ": a baseline of another format version (write it anew with "
                  "--write-baseline)");
    }
    for (const nlohmann::json& entry : json.at("problems")) {
      Entry one{entry.at("file").get<std::string>(), entry.at("rule").get<std::string>(),
                entry.at("row").get<std::string>(), entry.value("message", std::string()), false};
      // The index is taken before the entry is appended, so it is the place the entry is about to
      // get, and the key is made before the entry is moved from.
      baseline.unused_[Key(one.file, one.rule, one.row)].push_back(baseline.entries_.size());
      baseline.entries_.push_back(std::move(one));
    }
  } catch (const nlohmann::json::exception& error) {
    throw Error(path + ": not a baseline of whatsnew lint: " + error.what());
  }
  return baseline;
}

bool Baseline::Silences(const std::string& file, const Problem& problem, const TextRows& rows) {
  const auto found = unused_.find(Key(Valid(file), problem.rule, Identity(problem, rows)));
  // An emptied list stays in the map, so it counts as no match too: two equal entries silence two
  // equal problems, and a third is reported.
  if (found == unused_.end() || found->second.empty()) return false;
  entries_[found->second.back()].used = true;
  found->second.pop_back();
  return true;
}

void Baseline::Add(const std::string& file, const Problem& problem, const TextRows& rows) {
  // Made valid because dump, in Write, throws on text that is not UTF-8. The entry is not indexed
  // in unused_, so Silences does not find it.
  entries_.push_back(
      {Valid(file), std::string(problem.rule), Identity(problem, rows), Valid(problem.message)});
}

std::size_t Baseline::Unused() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.used; }));
}

void Baseline::Write(const std::string& path) const {
  std::vector<const Entry*> sorted;
  sorted.reserve(entries_.size());
  for (const Entry& entry : entries_) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
    return std::tie(a->file, a->rule, a->row, a->message) <
           std::tie(b->file, b->rule, b->row, b->message);
  });
  // Built whole in memory first, so that an exception while formatting leaves the file at path
  // untouched.
  std::ostringstream out;
  out << "{\"formatVersion\": 1, \"problems\": [\n";
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const Entry& entry = *sorted[i];
    const nlohmann::json one = {
        {"file", entry.file}, {"rule", entry.rule}, {"row", entry.row}, {"message", entry.message}};
    out << one.dump() << (i + 1 < sorted.size() ? ",\n" : "\n");
  }
  out << "]}\n";
  std::ofstream file(FileSystemPath(path), std::ios::binary | std::ios::trunc);
  file << out.str();
  // Flushed before the check, so that an error in writing out buffered text is noticed too.
  file.flush();
  if (!file) throw Error(path + ": cannot write the baseline");
}

}  // namespace whatsnew::lint
