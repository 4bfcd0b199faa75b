// The file format of the authoring interface: the loader's own checks,
// tests and tokenizer, exported.
#include <algorithm>

#include "Text.h"
#include "file/Parser.h"
#include "file/Tokenizer.h"
#include "list/BetaFeatureItems.h"
#include "list/FeatureListDetail.h"
#include "zelmwhatsnew/authoring/FileFormat.h"

namespace zelmwhatsnew::authoring {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return equalsIgnoringCase(a, b); }

// The qualified name is needed: a plain IsSectionKey would find this function again and recurse
// without end. The same holds for IsInternalSectionKey below.
bool IsSectionKey(std::string_view key) { return zelmwhatsnew::IsSectionKey(key); }

bool IsInternalSectionKey(std::string_view key) { return zelmwhatsnew::IsInternalSectionKey(key); }

bool IsMalformedPlatform(std::string_view platform) {
  return FeatureListDetail::IsMalformedPlatform(platform);
}

bool IsMalformedSalience(std::string_view salience) {
  return FeatureListDetail::IsMalformedSalience(salience);
}

bool IsMalformedViewMoreURL(std::string_view address) {
  return FeatureListDetail::IsMalformedViewMoreURL(address);
}

std::int64_t VersionToNumber(std::string_view version) {
  return FeatureListDetail::VersionViewToNumber(version);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the parts of a version one at a time.
class VersionReader {
 public:
  // Trims spaces and tabs at the two ends only; a blank inside the version stays in its part. The
  // reader holds a view, so the text must outlive it and the parts it gives.
  explicit VersionReader(std::string_view version) : rest_(version) {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
    while (!rest_.empty() && IsBlank(rest_.back())) rest_.remove_suffix(1);
  }

  // The next part, or an empty view when there is none left.
  std::string_view Next() {
    while (!rest_.empty() && rest_.front() == '.') rest_.remove_prefix(1);
    // Without a further dot, find gives npos, and the minimum makes the last part run to the end.
    const std::size_t end = std::min(rest_.find('.'), rest_.size());
    const std::string_view part = rest_.substr(0, end);
    // The dot itself stays in front for the next call to skip. Runs of dots therefore yield no
    // empty part, and an empty result can only mean the end.
    rest_.remove_prefix(end);
    return part;
  }

 private:
  std::string_view rest_;
};

bool IsNumber(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), IsDigit);
}

// Numbers of any length: without their leading zeros, the longer one is the
// larger, and numbers of one length compare as their digits do.
int CompareNumbers(std::string_view a, std::string_view b) {
  // For a part of zeros only, find gives npos and the whole part is removed, so "0" and "000" are
  // equal. "007" becomes "7", which is shorter than "10" and so smaller.
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

int CompareParts(std::string_view a, std::string_view b) {
  const bool aNumber = IsNumber(a);
  const bool bNumber = IsNumber(b);
  if (aNumber && bNumber) return CompareNumbers(a, b);
  // A number sorts before any part that is not one, so "9" comes before "beta".
  if (aNumber != bNumber) return aNumber ? -1 : 1;
  return a.compare(b);
}

}  // namespace

// The parts are views into version, which must outlive them. " 1..2.b " gives "1", "2" and "b".
std::vector<std::string_view> VersionParts(std::string_view version) {
  std::vector<std::string_view> parts;
  VersionReader reader(version);
  for (std::string_view part = reader.Next(); !part.empty(); part = reader.Next()) {
    parts.push_back(part);
  }
  return parts;
}

// The shorter version is filled up with "0" parts: "1.2" equals "1.2.0" and is below "1.2.1". It
// is also below "1.2.beta", since the filling "0" is a number and "beta" is not.
int CompareVersions(std::string_view a, std::string_view b) {
  VersionReader left(a);
  VersionReader right(b);
  while (true) {
    const std::string_view x = left.Next();
    const std::string_view y = right.Next();
    if (x.empty() && y.empty()) return 0;
    const int order = CompareParts(x.empty() ? "0" : x, y.empty() ? "0" : y);
    // The part comparison may return any positive or negative number; callers get exactly -1, 0 or
    // 1.
    if (order != 0) return (order > 0) - (order < 0);
  }
}

// Stricter than VersionParts, which skips stray dots and outer blanks: "1" and "1.2" pass, while
// ".1", "1.", "1..2" and " 1.2" do not. The test for empty must come first, as front and back need
// a character.
bool IsDecimalVersion(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  if (text.find("..") != std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
}

std::vector<std::string_view> SplitRows(std::string_view text) {
  std::vector<std::string_view> rows;
  file_format::RowCursor cursor(text);
  std::string_view row;
  while (cursor.Next(row)) rows.push_back(row);
  return rows;
}

std::vector<UTF8String> SplitFields(std::string_view row, char separator) {
  std::vector<UTF8String> fields;
  file_format::SplitFields(row, separator, fields);
  return fields;
}

std::vector<UTF8String> SplitFields(std::string_view row, char separator, std::size_t keep,
                                    std::size_t& count) {
  file_format::Separator fieldSeparator = file_format::FieldSeparator(separator);
  file_format::RowFields fields;
  file_format::SplitFields(row, fieldSeparator, fields, keep);
  // The count covers the whole row and can exceed the number of fields returned, which keep
  // limits.
  count = fields.count;
  // A member of a local is not moved implicitly on return; without the move the strings would be
  // copied.
  return std::move(fields.kept);
}

FieldVisitor::~FieldVisitor() = default;

// Drives the separator as SplitFields does, one field string for all.
void ReadFields(std::string_view row, FieldVisitor& visitor, char separator) {
  file_format::Separator fieldSeparator = file_format::FieldSeparator(separator);
  UTF8String field;
  UTF8String cleaned;
  const char* next = row.data();
  const char* const end = row.data() + row.size();
  for (std::size_t index = 0;; ++index) {
    // Taken before the separator runs, because that call moves next past the field.
    const auto offset = static_cast<std::size_t>(next - row.data());
    if (!fieldSeparator(next, end, field)) break;
    file_format::CleanField(field, cleaned);
    // The cleaned text is overwritten by the next field, so a visitor that needs it later must
    // copy it. Returning false from Visit leaves the rest of the row unread.
    if (!visitor.Visit(index, offset, cleaned)) break;
  }
}

bool Qualifies(std::span<const UTF8String> fields) {
  return file_format::Qualify(fields.data(), fields.size(), fields.size()).qualifies;
}

// For fields cut short by the SplitFields overload with keep: count is the row's full number of
// fields, which the span alone no longer tells.
bool Qualifies(std::span<const UTF8String> fields, std::size_t count) {
  return file_format::Qualify(fields.data(), fields.size(), count).qualifies;
}

bool IsChangesSince(std::span<const UTF8String> fields) {
  return file_format::Qualify(fields.data(), fields.size(), fields.size()).changesSince;
}

}  // namespace zelmwhatsnew::authoring
