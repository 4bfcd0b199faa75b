// The html format of whatsnew publish: one page of release notes.
#pragma once

#include <string>
#include <string_view>

#include "publish/ReleaseNotes.h"

namespace whatsnew::publish {

// One self-contained HTML page: the preview's style sheet inline, no
// script, nothing loaded from elsewhere. An <h1> with the title, then per
// release a <section id="ANCHOR"> with an <h2> and the release's items
// (AppendReleaseItems). The only links are the items' https addresses.
std::string RenderHtmlPage(const ReleaseNotes& notes);

// The items of a release as HTML: per item an <h3> with the name (and the
// label), a <p> with the description and its link, and a <ul> of its lines;
// a line feed within a text is a <br>. Also the content of a feed's entry.
void AppendReleaseItems(std::string& out, const Release& release);

}  // namespace whatsnew::publish
