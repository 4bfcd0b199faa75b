#!/usr/bin/env bash
# Checks what the shared library exports: the public entry points are there,
# and no symbol of the platform stand-ins or of the library's internals is.
set -euo pipefail
lib=$1
if [[ $lib == *.dll ]]; then
  # A DLL's export table, as the MinGW binutils list it.
  symbols=$(x86_64-w64-mingw32-objdump -p "$lib" |
            sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | c++filt)
else
  symbols=$(nm -D --defined-only --demangle "$lib" | awk '{ $1=""; $2=""; print substr($0, 3) }')
fi

fail=0
for wanted in 'zelmwhatsnew::GetWhatsNew(' 'zelmwhatsnew::GetFullClientVersionString' \
              'zelmwhatsnew::FeatureListData::GetFormattedTextForDisplay(' \
              'zelmwhatsnew::FeatureListItem::ShouldShowItemToUser(' 'zelmwhatsnew::kTabWidth' \
              'zelmwhatsnew::authoring::ReadRows(' 'zelmwhatsnew::authoring::ChangeLinesOf(' \
              'zelmwhatsnew::authoring::SplitFields' 'zwn_list_display' 'zwn_last_error'; do
  if ! grep -qF "$wanted" <<<"$symbols"; then
    echo "missing export: $wanted"
    fail=1
  fi
done
# Symbols named in the stand-ins' namespace (zelm:: but not zelmwhatsnew::),
# instantiations over their types, and the library's internals must stay
# hidden. Only the name before the parameter list is looked at, since the
# public API takes the stand-ins' types as parameters.
names=$(sed -e 's/(.*//' -e 's/^\(typeinfo\|typeinfo name\|vtable\|VTT\|guard variable\) for //' <<<"$symbols")
leaks=$(grep -E '^zelm::|^std::.*zelm::|^zelmwhatsnew::(FeatureListDetail|equalsIgnoringCase|IsSectionKey|IsInternalSectionKey|GetLocalizationKey|MoveKeysToFront|DisplayWriter|ItemLines|Fill|Localize|TestParseWhatsNewData|FeatureListData::(ParseWhatsNewData|InitWithData|ParseBetaFeatures|BubbleUnlockedItemsToTheTop|InsertFeatureListItem|EnsureSpecialCaseItemExists|GetNewSeenState))' <<<"$names" || true)
if [[ -n $leaks ]]; then
  echo "symbols that must not be exported:"
  echo "$leaks"
  fail=1
fi
exit $fail
