// Resolves localization templates of the form "$$$/key=default text".
#pragma once

#include <map>
#include <mutex>

#include "zelmcore/Strings.h"

namespace zelm {

class Localizer {
 public:
  // The process-wide localizer.
  static Localizer& Get();

  // The host's translation of the template's key when it has one, else the
  // default text (everything after the first "="); a text without "=" is
  // taken as it stands. Only a text that begins with "$$$/" has a key. Markup
  // is then resolved, in the translation as in the default text: "#{endl}" ->
  // U+000A, "#{mdash}" -> U+2014, "#{comment}" and all after it dropped, "^}"
  // -> U+2019, "^[" -> U+201C, "^]" -> U+201D, "^B" -> U+2022; anything else,
  // "^" followed by another character included, passes unchanged. The pass
  // runs left to right and looks for a token at every character not yet
  // consumed, so "^^]" gives "^" and U+201D. templateText must not be null.
  UTF16String Localize(const char* templateText) const;
  UTF8String LocalizeUTF8(const char* templateText) const;

  // Host configuration: translations by key (the text between "$$$/" and the
  // first "=", such as "zelmwhatsnew/Feature/Item/ViewMore/ViewMore").
  void SetTranslations(std::map<UTF8String, UTF8String> translations);

 private:
  Localizer() = default;
  UTF8String Resolve(const char* templateText) const;

  mutable std::mutex mutex_;
  std::map<UTF8String, UTF8String> translations_;
};

}  // namespace zelm
