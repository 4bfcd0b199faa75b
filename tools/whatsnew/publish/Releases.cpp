#include "publish/Releases.h"

#include <algorithm>
#include <unordered_map>

namespace whatsnew::publish {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads the parts of a version one at a time.
class Parts {
 public:
  explicit Parts(std::string_view version) : rest_(Trimmed(version)) {}

  // The next part, or nothing when there is none left.
  std::optional<std::string_view> Next() {
    while (!rest_.empty() && rest_.front() == '.') rest_.remove_prefix(1);
    if (rest_.empty()) return std::nullopt;
    const std::size_t end = std::min(rest_.find('.'), rest_.size());
    const std::string_view part = rest_.substr(0, end);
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
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

int CompareParts(std::string_view a, std::string_view b) {
  const bool aNumber = IsNumber(a);
  const bool bNumber = IsNumber(b);
  if (aNumber && bNumber) return CompareNumbers(a, b);
  if (aNumber != bNumber) return aNumber ? -1 : 1;
  return a.compare(b);
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Newest first; equal versions by their text, and the release without a
// version last.
bool Newer(const Release& a, const Release& b) {
  if (a.version.empty() != b.version.empty()) return b.version.empty();
  const int order = CompareVersions(a.version, b.version);
  if (order != 0) return order > 0;
  return a.version > b.version;
}

}  // namespace

std::string ReleaseOf(std::string_view version, std::size_t parts) {
  std::string release;
  Parts reader(version);
  for (std::size_t count = 0; count < parts; ++count) {
    const std::optional<std::string_view> part = reader.Next();
    if (!part) break;
    if (!release.empty()) release += '.';
    // 03.04 is 3.4: one release, however a spreadsheet wrote it.
    std::string_view digits = *part;
    if (IsNumber(digits))
      digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    release += digits;
  }
  return release;
}

int CompareVersions(std::string_view a, std::string_view b) {
  Parts left(a);
  Parts right(b);
  while (true) {
    const std::optional<std::string_view> x = left.Next();
    const std::optional<std::string_view> y = right.Next();
    if (!x && !y) return 0;
    const int order = CompareParts(x.value_or("0"), y.value_or("0"));
    if (order != 0) return Sign(order);
  }
}

bool IsNumericVersion(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  if (text.find("..") != std::string_view::npos) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
}

std::string AnchorOf(std::string_view version) {
  if (version.empty()) return "other-changes";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string anchor = "release-";
  for (const char c : version) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '.' || c == '-') {
      anchor += c;
    } else {
      anchor += '_';
      anchor += kHex[byte >> 4];
      anchor += kHex[byte & 0xF];
    }
  }
  return anchor;
}

std::vector<Release> GroupByRelease(std::vector<Item> items, const GroupOptions& options,
                                    LeftAside* aside) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<Release> releases;
  std::vector<std::size_t> lastItem;  // by release: the given item that its last item shows
  std::unordered_map<std::string, std::size_t> byVersion;
  for (std::size_t from = 0; from < items.size(); ++from) {
    Item& item = items[from];
    for (Line& line : item.lines) {
      std::string version = ReleaseOf(line.appVersion, options.parts);
      if (!version.empty() && !IsNumericVersion(version)) {
        // A version of other text has no place among the numbers.
        if (aside != nullptr) aside->unordered.push_back(line.appVersion);
        version.clear();
      }
      if (options.since && (version.empty() || CompareVersions(version, *options.since) <= 0)) {
        if (aside != nullptr && version.empty()) ++aside->unversionedLeftOut;
        continue;
      }
      const auto [found, added] = byVersion.try_emplace(version, releases.size());
      if (added) {
        std::string title = version.empty() ? kUnversionedTitle : version;
        std::string anchor = AnchorOf(version);
        releases.push_back({std::move(version), std::move(title), std::move(anchor), {}});
        lastItem.push_back(kNone);
      }
      Release& release = releases[found->second];
      if (lastItem[found->second] != from) {
        release.items.push_back({item.name, item.label, item.description, item.link, {}});
        lastItem[found->second] = from;
      }
      release.items.back().lines.push_back(std::move(line));
    }
  }
  std::sort(releases.begin(), releases.end(), Newer);
  return releases;
}

}  // namespace whatsnew::publish
