// Texts from data through LocalizeIfNecessary and GetLocalizationKey, with
// and without a translation of their key. Checks: texts without the prefix
// pass through unchanged; a key is the text before the first "=" with
// "$$$/private/" folded, holds no "=" and is its own key; templates that
// differ only in their default text have the same key; resolved texts hold
// no markup token.
//
// Input: the text, then optionally 0x1E and a translation for its key.
#include <array>

#include "FuzzCommon.h"
#include "Text.h"
#include "display/Templates.h"
#include "zelmcore/Localizer.h"
#include "zelmwhatsnew/FeatureListData.h"

namespace {

using namespace zelmfuzz;
using zelmwhatsnew::FeatureListData;
using zelmwhatsnew::GetLocalizationKey;

constexpr std::string_view kPrefix = "$$$/";
constexpr std::string_view kPrivatePrefix = "$$$/private/";

using zelmwhatsnew::StartsWith;

UTF8String ExpectedKey(std::string_view text) {
  const std::size_t equals = text.find('=');
  if (!StartsWith(text, kPrefix) || equals == std::string_view::npos) return U8(text);
  std::string_view key = text.substr(0, equals);
  if (!StartsWith(key, kPrivatePrefix)) return U8(key);
  key.remove_prefix(kPrivatePrefix.size());
  return U8(kPrefix) + U8(key);
}

void CheckKey(std::string_view text) {
  const UTF8String key = GetLocalizationKey(U8(text));
  ZELM_FUZZ_CHECK(key == ExpectedKey(text));
  ZELM_FUZZ_CHECK(GetLocalizationKey(key) == key);
  const std::size_t equals = text.find('=');
  if (StartsWith(text, kPrefix) && equals != std::string_view::npos) {
    ZELM_FUZZ_CHECK(key.find('=') == UTF8String::npos);
    const UTF8String otherDefault = U8(text.substr(0, equals + 1)) + "other default";
    ZELM_FUZZ_CHECK(GetLocalizationKey(otherDefault) == key);
  }
}

bool HoldsMarkup(const UTF16String& text) {
  constexpr std::array<std::u16string_view, 7> kTokens = {
      u"#{endl}", u"#{mdash}", u"#{comment}", u"^}", u"^[", u"^]", u"^B"};
  const std::u16string_view view(text.data(), text.size());
  for (const auto token : kTokens) {
    if (view.find(token) != std::u16string_view::npos) return true;
  }
  return false;
}

// The localizer gets the text as a zero-terminated string: it ends at the
// first NUL.
void CheckLocalized(std::string_view text, bool translated) {
  const UTF16String resolved = FeatureListData::LocalizeIfNecessary(U8(text));
  if (!StartsWith(text, kPrefix)) {
    ZELM_FUZZ_CHECK(resolved == zelm::UTF8to16(text));
    return;
  }
  ZELM_FUZZ_CHECK(!HoldsMarkup(resolved));
  const std::string_view seen = text.substr(0, text.find('\0'));
  if (translated || seen.find_first_of("#^") != std::string_view::npos) return;
  const std::size_t equals = seen.find('=');
  const std::string_view shown = equals == std::string_view::npos ? seen : seen.substr(equals + 1);
  ZELM_FUZZ_CHECK(resolved == zelm::UTF8to16(shown));
}

// Filling placeholders with empty texts only takes characters away.
void CheckFill(const UTF16String& text) {
  const UTF16String filled = zelmwhatsnew::Fill(text, UTF16String(), UTF16String());
  ZELM_FUZZ_CHECK(filled.size() <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const StandInScope standIns;
  Input input(bytes, size);
  const std::string_view whole(reinterpret_cast<const char*>(bytes), size);
  const std::string_view text = input.Until(kValueSeparator);
  const bool translated = text.size() < whole.size();
  if (translated) {
    const std::string_view afterPrefix = StartsWith(text, kPrefix) ? text.substr(4) : text;
    const std::string_view key = afterPrefix.substr(0, afterPrefix.find('='));
    zelm::Localizer::Get().SetTranslations({{U8(key), U8(input.Rest())}});
  }
  CheckKey(text);
  CheckLocalized(text, translated);
  CheckFill(FeatureListData::LocalizeIfNecessary(U8(text)));
  return 0;
}
