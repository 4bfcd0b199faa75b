/*
 * Builds repeatable benchmark input: a What's New text, the beta registry its rows refer to, and
 * lists of what a user has already seen. Apart from the seen versions, which come from a fixed
 * table and a counter, output is drawn from one Random per call, passed by reference through the
 * helpers. Adding, removing or reordering a draw therefore changes everything after it for the
 * same seed. ChangeRow gathers the column values and AppendField joins them into a line. Text and
 * registry are linked by FeatureJiraID, so both need the same feature count if each row is to find
 * its feature.
 */
#include "Generator.h"

#include <array>
#include <string_view>

#include "zelmappsupport/HostConfig.h"
#include "zelmcore/Guid.h"

namespace zelmbench {

namespace {

// splitmix64: small, fast and the same everywhere, unlike the standard
// distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  // The state moves by a constant and only the copy z is mixed, so the output never feeds back
  // into the sequence. The arithmetic relies on unsigned 64-bit wraparound, which the language
  // defines.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // The bound must not be zero, since it is the divisor. Results run from 0 to bound - 1.
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
  // Both ends are included: Between(5, 12) is 5 + Below(8), so 5 to 12. It needs low <= high, or
  // the subtraction wraps.
  std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
  // True with the probability perMille / 1000.
  bool PerMille(std::size_t perMille) { return Below(1000) < perMille; }
  template <typename T, std::size_t N>
  const T& Pick(const std::array<T, N>& choices) {
    return choices[Below(N)];
  }

 private:
  // Copying a Random would copy this position too, and both copies would then yield the same
  // values; hence the helpers take it by reference.
  std::uint64_t state_;
};

// AppendSentence capitalises by ASCII arithmetic, so each word must start with a lowercase letter
// a to z. Keep commas and quotes out as well: a comma would force quoting, and AppendField does
// not escape quotes.
constexpr std::array<std::string_view, 48> kWords = {
    "layer",    "brush",     "export",  "preview",   "faster",    "mask",     "gradient", "canvas",
    "panel",    "shortcut",  "colour",  "profile",   "selection", "improved", "now",      "when",
    "the",      "with",      "your",    "files",     "opens",     "crash",    "fixed",    "after",
    "zoom",     "history",   "smooth",  "edges",     "presets",   "library",  "sync",     "cloud",
    "document", "workspace", "tooltip", "keyboard",  "touch",     "pen",      "pressure", "filter",
    "blend",    "mode",      "noise",   "reduction", "import",    "folder",   "recent",   "search"};

constexpr std::array<std::string_view, 10> kForeignPhrases = {"Schärfere Kanten beim Zuschneiden",
                                                              "Aperçu plus rapide des calques",
                                                              "レイヤーの書き出しが速くなりました",
                                                              "Ταχύτερη εξαγωγή εικόνων",
                                                              "Более быстрый экспорт файлов",
                                                              "Prévisualisation en temps réel",
                                                              "🎨 Neue Farbpalette für Übergänge",
                                                              "彩色管理更准确",
                                                              "Új szűrők a könyvtárban",
                                                              "Åpne filer raskere på nettbrett"};

// Saliences of change rows with their cumulative shares in per mille; the
// rest have none. The two that hide a feature stand only on the rows of a
// few features (see FeatureSalience): spread over all rows, they would hide
// every feature of a long file.
constexpr std::array<std::string_view, 10> kSaliences = {
    "Headline", "headline",     "HEADLINE",          "Detail",
    "detail",   "Unreviewed",   "UnhideBetaFeature", "RatingHidesBetaFeatureDescription",
    "Headlin",  "RequestRating"};
// Entry i is the exclusive upper bound for kSaliences[i], so the two arrays must stay in step and
// the bounds must ascend. The last bound, 195, leaves 80.5% of draws without a salience.
constexpr std::array<std::size_t, 10> kSalienceShares = {40,  70,  100, 130, 150,
                                                         170, 180, 190, 193, 195};

// Appends without a leading space, so a caller that continues existing text adds its own separator
// first. Zero words append nothing.
void AppendSentence(Random& random, std::string& out, std::size_t words) {
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) out += ' ';
    std::string_view word = random.Pick(kWords);
    if (i == 0) {
      out += static_cast<char>(word[0] - 'a' + 'A');
      word.remove_prefix(1);
    }
    out += word;
  }
}

std::string Sentence(Random& random, std::size_t low, std::size_t high) {
  std::string out;
  AppendSentence(random, out, random.Between(low, high));
  return out;
}

// Out of 1000 draws, 20 give an empty message, 30 a "$$$/...=" key made unique by the row number,
// 50 a long text, 150 a phrase in another language and 750 a plain sentence.
std::string Message(Random& random, std::size_t row) {
  const std::size_t kind = random.Below(1000);
  std::string message;
  if (kind < 20) return message;
  if (kind < 50) {
    message = "$$$/zelmwhatsnew/Notes/Note" + std::to_string(row) + "=";
    AppendSentence(random, message, random.Between(5, 12));
  } else if (kind < 100) {
    const std::size_t length = random.Between(400, 2000);
    // The length counts bytes and is a minimum: whole sentences are added until it is reached, so
    // the last one may run past it.
    while (message.size() < length) {
      AppendSentence(random, message, random.Between(8, 20));
      message += ". ";
    }
  } else if (kind < 250) {
    message = random.Pick(kForeignPhrases);
    message += ' ';
    AppendSentence(random, message, random.Between(2, 6));
  } else {
    AppendSentence(random, message, random.Between(6, 20));
  }
  // This clause puts a comma into about a fifth of the messages that are not empty, which makes
  // AppendField quote them. Empty messages have returned earlier and stay empty.
  if (random.PerMille(200)) {
    message += ", ";
    AppendSentence(random, message, random.Between(3, 10));
  }
  return message;
}

// Gives two parts, such as 25.3, or in 30% of cases four, such as 25.3.0.120.
std::string Version(Random& random, std::string_view major) {
  std::string version(major);
  version += '.';
  version += std::to_string(random.Below(6));
  if (random.PerMille(300)) version += ".0." + std::to_string(random.Between(1, 400));
  return version;
}

std::string StoryKey(Random& random) {
  return "ZELM-" + std::to_string(random.Between(500000, 599999));
}

std::string Salience(Random& random) {
  const std::size_t draw = random.Below(1000);
  // The first bound above the draw wins: 185 is not below 180 but is below 190, so it selects
  // index 7, RatingHidesBetaFeatureDescription.
  for (std::size_t i = 0; i < kSalienceShares.size(); ++i) {
    if (draw < kSalienceShares[i]) return std::string(kSaliences[i]);
  }
  return {};
}

// The question has a comma in about half the cases, so this column also exercises quoted fields.
std::string RatingRequest(Random& random, std::size_t features) {
  const std::size_t draw = random.Below(1000);
  if (draw < 60) return "RequestRating";
  if (draw < 90) {
    return "How do you like feature " + std::to_string(random.Below(features)) +
           (random.PerMille(500) ? ", so far?" : "?");
  }
  return {};
}

std::string Platform(Random& random) {
  const std::size_t draw = random.Below(1000);
  if (draw < 50) return "Win";
  if (draw < 80) return "win";
  if (draw < 130) return "Mac";
  if (draw < 160) return "MAC";
  if (draw < 170) return "macOS";
  return {};
}

std::string Address(Random& random) {
  const std::size_t draw = random.Below(1000);
  if (draw < 120) return "https://community.example.com/t/" + std::to_string(random.Next() % 99991);
  if (draw < 140) return "http://forum.example.com/?thread=" + std::to_string(random.Below(9999));
  return {};
}

std::string ChangeListID(Random& random) {
  if (!random.PerMille(500)) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 40; ++i) id += kHex[random.Below(16)];
  return id;
}

// The largest std::size_t, which cannot be a real feature index because indexes stay below the
// feature count.
constexpr std::size_t kNoFeature = static_cast<std::size_t>(-1);

struct Grouping {
  std::string groupingID;
  std::string issueKey;
  std::size_t feature = kNoFeature;  // the feature that receives the row
};

// The issue key is drawn before the kind of row is chosen, so it uses up draws even where a second
// feature replaces it. Story keys start at 500000 and the stray grouping IDs end at 999, while
// feature IDs start at 10000, so the strays match no feature.
Grouping ChooseGrouping(Random& random, std::size_t features) {
  const std::size_t draw = random.Below(1000);
  std::string issue = random.PerMille(600) ? StoryKey(random) : std::string();
  // The test on features keeps Below from dividing by zero; without features these draws fall
  // through to MISC.
  if (draw < 600 && features > 0) {
    const std::size_t feature = random.Below(features);
    // A tenth name a second feature as the issue key, which wins.
    if (random.PerMille(100)) {
      const std::size_t other = random.Below(features);
      // The third value is the second feature, so that FeatureSalience judges the row by the
      // feature that receives it. Both draws may pick the same feature.
      return {FeatureJiraID(feature), FeatureJiraID(other), other};
    }
    return {FeatureJiraID(feature), issue, feature};
  }
  if (draw < 730) return {"MISC", issue};
  if (draw < 860) return {"BUGFIX", issue};
  if (draw < 930) return {random.PerMille(200) ? "internal" : "INTERNAL", issue};
  if (draw < 970) return {"UNREVIEWED", issue};
  return {random.PerMille(500) ? "Misc" : "ZELM-" + std::to_string(random.Between(1, 999)), issue};
}

// One feature in a hundred is hidden from external users by some of its
// rows, and one in a hundred hidden from everybody.
std::string FeatureSalience(Random& random, std::size_t feature) {
  // Rows without a feature return before drawing. For the others the draw limits hiding to about
  // 5% of the rows of features 97, 98, 197, 198 and so on; with 50 features no row gets a hiding
  // salience.
  if (feature == kNoFeature || !random.PerMille(50)) return {};
  if (feature % 100 == 97) return "HideBetaFeatureFromExternal";
  if (feature % 100 == 98) return "HideBetaFeature";
  return {};
}

// A field as an author writes it: quoted when it holds a comma, and now and
// then quoted without need.
void AppendField(Random& random, std::string& row, const std::string& value, bool first = false) {
  if (!first) row += ',';
  // A comma or an empty value settles the question without a draw. Quotes inside a value are not
  // doubled, so values must not contain any.
  if (value.find(',') != std::string::npos || (!value.empty() && random.PerMille(20))) {
    row += '"';
    row += value;
    row += '"';
  } else {
    row += value;
  }
}

// The order of the AppendField calls is the column order of kHeader, ten in both; change them
// together.
std::string ChangeRow(Random& random, std::size_t row, std::size_t features) {
  const Grouping grouping = ChooseGrouping(random, features);
  std::string salience = FeatureSalience(random, grouping.feature);
  // A hiding salience takes precedence, and the general one is drawn only when there is none.
  if (salience.empty()) salience = Salience(random);
  std::string text;
  AppendField(random, text, Version(random, "25"), true);
  AppendField(random, text, grouping.groupingID);
  AppendField(random, text, grouping.issueKey);
  AppendField(random, text, salience);
  AppendField(random, text, RatingRequest(random, features));
  AppendField(random, text, random.PerMille(100) ? Version(random, "24") : std::string());
  AppendField(random, text, Platform(random));
  AppendField(random, text, Address(random));
  AppendField(random, text, ChangeListID(random));
  AppendField(random, text, Message(random, row));
  return text;
}

constexpr std::string_view kHeader =
    "App Version,Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC),Jira ID (Story / Task / "
    "Bug),Salience,Ask User For Rating,Earliest Relevant Change Version,Only Relevant "
    "Platform,URL To Discussion Thread,Changelist ID,Public/Internal message";

std::string FeatureName(Random& random, std::size_t index) {
  std::string name;
  if (random.PerMille(150)) {
    name = random.Pick(kForeignPhrases);
  } else {
    AppendSentence(random, name, random.Between(2, 4));
  }
  // The index at the end keeps names distinct even when the same words are drawn twice.
  return name + " " + std::to_string(index);
}

zelm::feature::FeatureStage Stage(Random& random) {
  const std::size_t draw = random.Below(1000);
  if (draw < 700) return zelm::feature::kFeatureStagePublicBeta;
  if (draw < 850) return zelm::feature::kFeatureStageInternal;
  if (draw < 950) return zelm::feature::kFeatureStageInDevelopment;
  return zelm::feature::kFeatureStageReleased;
}

}  // namespace

std::string FeatureJiraID(std::size_t index) { return "ZELM-" + std::to_string(10000 + index); }

std::string FeatureBetaKey(std::size_t index) {
  return "zelm.beta.feature" + std::to_string(index);
}

zelm::UTF8String GenerateWhatsNewText(const TextShape& shape) {
  Random random(shape.seed);
  const std::string_view lineEnd = shape.crlf ? "\r\n" : "\n";
  // The text starts with a UTF-8 byte order mark. A hex escape takes in every hex digit that
  // follows, so this literal works because Z is not one; a title starting with A to F would need a
  // split literal.
  std::string text = "\xEF\xBB\xBFZelm What's New";
  text += lineEnd;
  text += kHeader;
  text += lineEnd;
  // Title, header and this row are the three lines that kRowsBeforeChanges in DiffFiles.cpp skips;
  // keep the two in agreement.
  text += "24.6,Changes-Since";
  text += lineEnd;
  for (std::size_t row = 0; row < shape.changeRows; ++row) {
    // Comment and blank lines come on top of changeRows, about one per hundred rows, so the line
    // count exceeds the row count plus three.
    if (random.PerMille(5)) {
      text += "# Release notes, continued";
      text += lineEnd;
    } else if (random.PerMille(5)) {
      text += lineEnd;
    }
    text += ChangeRow(random, row, shape.features);
    text += lineEnd;
  }
  return zelm::UTF8String(text.data(), text.size());
}

void InstallBetaRegistry(std::size_t features, std::uint64_t seed) {
  // Clearing first means that the registry holds just this call's features, however often it is
  // installed.
  zelm::config::ClearBetaFeatures();
  // The constant gives the registry a different sequence from the text's when both use the same
  // seed.
  Random random(seed ^ 0x5EEDF00DULL);
  for (std::size_t i = 0; i < features; ++i) {
    // The draws are made in separate statements because C++ does not fix the order in which
    // function arguments are evaluated; inside the call below, the result could vary between
    // compilers.
    const std::string name = FeatureName(random, i);
    const std::string description = Sentence(random, 10, 25) + ".";
    const auto visibility = random.PerMille(50) ? zelm::feature::kVisibilityHiddenByDefault
                                                : zelm::feature::kVisibilityDefault;
    const zelm::feature::FeatureStage stage = Stage(random);
    const bool enabled = random.PerMille(450);
    // Only a feature that is not enabled can be available, about 35% of all (0.55 * 0.64).
    const bool available = !enabled && random.PerMille(640);
    zelm::config::RegisterBetaFeature(
        FeatureBetaKey(i),
        zelm::feature::BetaFeature(FeatureJiraID(i), zelm::UTF8to16(name),
                                   zelm::UTF8to16(description), visibility, stage),
        enabled, available);
  }
}

zelm::UTF8String GenerateSeenList(std::size_t count, std::uint64_t seed) {
  Random random(seed ^ 0x6E1D5ULL);
  zelm::UTF8String list;
  list.reserve(count * 37);
  for (std::size_t i = 0; i < count; ++i) {
    zelm::Guid::Bytes bytes;
    for (std::size_t half = 0; half < 2; ++half) {
      const std::uint64_t bits = random.Next();
      for (std::size_t b = 0; b < 8; ++b) {
        // Shifting takes the low byte first on any machine, so the bytes do not depend on its byte
        // order. Two draws fill all sixteen: half 1, b 2 puts bits 16 to 23 into byte 10.
        bytes[half * 8 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
      }
    }
    if (i > 0) list += ' ';
    list += zelm::Guid(bytes).AsUTF8String();
  }
  return list;
}

zelm::UTF8String GenerateSeenVersions(std::size_t count) {
  static constexpr std::string_view kInRanges[] = {
      "24.0", "24.1", "24.2", "24.3", "24.4", "24.5", "25.0", "25.1", "24.2.0.100", "24.4.0.7"};
  std::string list;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += ' ';
    // After the ten table entries the index itself makes each version distinct: a count of 12 ends
    // in "19.10 19.11".
    list += i < std::size(kInRanges) ? std::string(kInRanges[i]) : "19." + std::to_string(i);
  }
  return zelm::UTF8String(list.data(), list.size());
}

}  // namespace zelmbench
