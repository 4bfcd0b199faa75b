/*
 * Builds an Atom feed as one string, appended piece by piece in document order with no XML
 * library. The text and addresses taken from the notes pass through AppendXml on their way out,
 * while tags and indents are written raw. FeedDate stands apart: RenderAtom never calls it and
 * copies notes.updated as it finds it.
 */
#include "publish/AtomFeed.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "common/Error.h"
#include "common/HtmlText.h"
#include "publish/HtmlNotes.h"

namespace whatsnew::publish {
namespace {

// 9999-12-31T23:59:59Z, the last second that RFC 3339 can write.
constexpr std::int64_t kLastSecond = 253402300799;

// Text and attribute values of XML; the text holds no character that XML
// cannot (see WebText), so the five references are all it needs.
void AppendXml(std::string& out, std::string_view text) { AppendHtmlEscaped(out, text); }

// The name goes out unescaped in both tags, so it must be a plain XML name; only the text is
// escaped.
void AppendElement(std::string& out, std::string_view indent, std::string_view name,
                   std::string_view text) {
  out += indent;
  out += '<';
  out += name;
  out += '>';
  AppendXml(out, text);
  out += "</";
  out += name;
  out += ">\n";
}

void AppendLink(std::string& out, std::string_view indent, std::string_view href) {
  out += indent;
  out += "<link rel=\"alternate\" type=\"text/html\" href=\"";
  AppendXml(out, href);
  out += "\"/>\n";
}

}  // namespace

std::string FeedDate(const std::optional<std::string>& sourceDateEpoch) {
  std::int64_t seconds = 0;
  if (sourceDateEpoch) {
    const std::string& text = *sourceDateEpoch;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars takes no leading blank or '+', and stops at the first non-digit, so "12a" fails
    // the end test. Overflow arrives as an error, and the '-' test also refuses "-0".
    if (text.empty() || text.front() == '-' || error != std::errc() ||
        end != text.data() + text.size() || seconds > kLastSecond) {
      throw Error("SOURCE_DATE_EPOCH: expected the seconds since 1970-01-01T00:00:00Z, not '" +
                  text + "'");
    }
  }
  using namespace std::chrono;
  const sys_seconds time{std::chrono::seconds(seconds)};
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  // What is left after whole days is the time of day: 90061 is day 1 and 3661 seconds, giving
  // 1970-01-02T01:01:01Z.
  const hh_mm_ss<std::chrono::seconds> clock(time - day);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()));
  return buffer;
}

std::string RenderAtom(const ReleaseNotes& notes) {
  const std::string base = notes.baseUrl.value_or(std::string());
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  AppendElement(out, "  ", "id", base);
  AppendElement(out, "  ", "title", notes.title);
  AppendElement(out, "  ", "updated", notes.updated);
  // Standing at feed level, the author covers the entries, which carry none.
  out += "  <author>\n";
  AppendElement(out, "    ", "name", notes.title);
  out += "  </author>\n";
  AppendLink(out, "  ", base);
  std::string content;
  for (const Release& release : notes.releases) {
    const std::string address = base + "#" + release.anchor;
    out += "  <entry>\n";
    AppendElement(out, "    ", "id", address);
    AppendElement(out, "    ", "title", release.title);
    AppendElement(out, "    ", "updated", notes.updated);
    AppendLink(out, "    ", address);
    content.clear();
    AppendReleaseItems(content, release);
    out += "    <content type=\"html\">";
    // The content is already HTML and is escaped once more, so a tag <li> is written &lt;li&gt;:
    // type="html" promises text that a reader unescapes into markup.
    AppendXml(out, content);
    out += "</content>\n  </entry>\n";
  }
  out += "</feed>\n";
  return out;
}

}  // namespace whatsnew::publish
