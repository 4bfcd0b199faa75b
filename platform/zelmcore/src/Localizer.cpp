#include "zelmcore/Localizer.h"

#include <string_view>

namespace zelm {
namespace {

constexpr std::string_view kTemplatePrefix = "$$$/";

struct Markup {
  std::string_view token;
  std::string_view replacement;  // UTF-8
};

constexpr Markup kMarkup[] = {
    {"#{endl}", "\n"},      {"#{mdash}", "\xE2\x80\x94"},  // U+2014 em dash
    {"^}", "\xE2\x80\x99"},                                // U+2019 right single quotation mark
    {"^[", "\xE2\x80\x9C"},                                // U+201C left double quotation mark
    {"^]", "\xE2\x80\x9D"},                                // U+201D right double quotation mark
    {"^B", "\xE2\x80\xA2"},                                // U+2022 bullet
};
constexpr std::string_view kCommentToken = "#{comment}";

// One left-to-right pass; the text a token becomes is not scanned again.
UTF8String ResolveMarkup(std::string_view text) {
  UTF8String result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(kCommentToken)) break;
    const Markup* match = nullptr;
    for (const Markup& markup : kMarkup) {
      if (rest.starts_with(markup.token)) match = &markup;
    }
    if (match != nullptr) {
      result.append(match->replacement.data(), match->replacement.size());
      i += match->token.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

}  // namespace

Localizer& Localizer::Get() {
  // Never destroyed, so that threads still running at exit may use it.
  static Localizer* const localizer = new Localizer;
  return *localizer;
}

UTF16String Localizer::Localize(const char* templateText) const {
  return UTF8to16(Resolve(templateText));
}

UTF8String Localizer::LocalizeUTF8(const char* templateText) const { return Resolve(templateText); }

void Localizer::SetTranslations(std::map<UTF8String, UTF8String> translations) {
  std::lock_guard lock(mutex_);
  translations_ = std::move(translations);
}

UTF8String Localizer::Resolve(const char* templateText) const {
  const std::string_view text(templateText);
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return ResolveMarkup(text);
  if (text.starts_with(kTemplatePrefix)) {
    const std::string_view key =
        text.substr(kTemplatePrefix.size(), equals - kTemplatePrefix.size());
    std::lock_guard lock(mutex_);
    const auto found = translations_.find(UTF8String(key.data(), key.size()));
    if (found != translations_.end()) return ResolveMarkup(found->second);
  }
  return ResolveMarkup(text.substr(equals + 1));
}

}  // namespace zelm
