#!/usr/bin/python3
"""whatsnew publish's outputs, read back by the parsers a web site uses.

For each input, `whatsnew publish --format json` gives the notes: the
releases, their items and lines. The Markdown output is parsed with
python3-commonmark and must have exactly the structure of those notes, every
text as plain text (no emphasis, link, code, HTML or block that the file's
text made); the HTML page is parsed with python3-html5lib in strict mode
(any parse error fails) and must hold the same texts, no script and links
only to https addresses; the feed is parsed with python3-feedparser as Atom
with one entry per release. Run with Debian's /usr/bin/python3, which has
these packages (scripts/install-deps.sh installs them).
"""

import argparse
import json
import os
import subprocess
import sys

try:
    import commonmark
    import commonmark.common
    import feedparser
    import html5lib
except ImportError as missing:
    print("parse_published: %s: install python3-commonmark, python3-html5lib and "
          "python3-feedparser (scripts/install-deps.sh does) and run with /usr/bin/python3"
          % missing, file=sys.stderr)
    sys.exit(1)

BASE_URL = "https://example.test/notes"
DATE_EPOCH = "1741944413"
DATE = "2025-03-14T09:26:53Z"

# What only an author's panel, or no panel, shows in the fixture (see
# tests/fixtures/publish/notes.csv).
INTERNAL_MATTER = ["SECRET", "ZELM-", "zelm-", "deadbee", "c0ffee", "feedfac", "BetaKey",
                   "TORVA ONLY", "ignored", "insecure.test", "issues.test", "source.test",
                   "Default greeting", "Changes since"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def publish(whatsnew, arguments):
    environment = dict(os.environ, SOURCE_DATE_EPOCH=DATE_EPOCH)
    result = subprocess.run([whatsnew, "publish"] + arguments, capture_output=True, check=False,
                            env=environment)
    check(result.returncode == 0, "whatsnew publish %s failed: %s" %
          (" ".join(arguments), result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8")


# --- Markdown

def inline_text(node, where):
    """The text of a block's inline children; line breaks as line feeds.
    Any other inline node is markup that the text made."""
    text = ""
    child = node.first_child
    while child is not None:
        if child.t == "text":
            text += child.literal
        elif child.t == "linebreak":
            text += "\n"
        else:
            raise Failure("%s: markup %s in %r" % (where, child.t, text))
        child = child.nxt
    return text


def children(node):
    child = node.first_child
    while child is not None:
        yield child
        child = child.nxt


def expect_heading(node, level, where):
    check(node is not None and node.t == "heading" and node.level == level,
          "%s: expected a heading of level %d, found %s" %
          (where, level, None if node is None else node.t))


def check_item_heading(node, item, where):
    """NAME as text, then a blank and the label emphasized (when it has one)."""
    nodes = list(children(node))
    name = item["name"].replace("\n", " ")
    if item["label"]:
        check(len(nodes) >= 2 and nodes[-1].t == "emph",
              "%s: the label is not the emphasis at the heading's end" % where)
        check(inline_text(nodes[-1], where) == item["label"].replace("\n", " "),
              "%s: label %r" % (where, inline_text(nodes[-1], where)))
        last = nodes[-2]
        check(last.t == "text" and last.literal.endswith(" "), "%s: no blank before the label" % where)
        last.literal = last.literal[:-1]
        nodes[-1].unlink()
    check(inline_text(node, where) == name, "%s: name %r, expected %r" %
          (where, inline_text(node, where), name))


def check_description(node, item, where):
    """The description, then a blank and the link (when it has one)."""
    expected = item["description"]
    if item["link"]:
        link = node.last_child
        check(link is not None and link.t == "link", "%s: the link is not at the end" % where)
        # The parser percent-encodes what an address may not hold as it is.
        url = commonmark.common.normalize_uri(item["link"]["url"])
        check(link.destination == url, "%s: link to %r, expected %r" %
              (where, link.destination, url))
        check(inline_text(link, where) == item["link"]["text"], "%s: link text" % where)
        link.unlink()
        if expected:
            expected += " "
    check(inline_text(node, where) == expected, "%s: description %r, expected %r" %
          (where, inline_text(node, where), expected))


def check_markdown(markdown, notes, label):
    document = commonmark.Parser().parse(markdown)
    blocks = list(children(document))
    blocks.reverse()
    take = lambda: blocks.pop() if blocks else None

    node = take()
    expect_heading(node, 1, label)
    check(inline_text(node, label) == notes["title"], "%s: title" % label)
    for release in notes["releases"]:
        where = "%s: release %s" % (label, release["title"])
        node = take()
        expect_heading(node, 2, where)
        check(inline_text(node, where) == release["title"], "%s: heading %r" %
              (where, inline_text(node, where)))
        for item in release["items"]:
            item_where = "%s: item %r" % (where, item["name"])
            node = take()
            expect_heading(node, 3, item_where)
            check_item_heading(node, item, item_where)
            if item["description"] or item["link"]:
                node = take()
                check(node is not None and node.t == "paragraph",
                      "%s: no description paragraph" % item_where)
                check_description(node, item, item_where)
            if item["lines"]:
                node = take()
                check(node is not None and node.t == "list" and node.list_data["type"] == "bullet",
                      "%s: no bullet list" % item_where)
                entries = list(children(node))
                check(len(entries) == len(item["lines"]), "%s: %d list items for %d lines" %
                      (item_where, len(entries), len(item["lines"])))
                for entry, line in zip(entries, item["lines"]):
                    paragraphs = list(children(entry))
                    check(len(paragraphs) == 1 and paragraphs[0].t == "paragraph",
                          "%s: a list item that is no single paragraph (%s)" %
                          (item_where, [p.t for p in paragraphs]))
                    text = inline_text(paragraphs[0], item_where)
                    check(text == line["text"], "%s: line %r, expected %r" %
                          (item_where, text, line["text"]))
    check(not blocks, "%s: more blocks than the notes have: %s" % (label, [b.t for b in blocks]))


# --- HTML

ALLOWED_ELEMENTS = {"html", "head", "meta", "title", "style", "body", "main", "h1", "section",
                    "h2", "h3", "span", "p", "a", "ul", "li", "br"}


def html_text(element):
    """The text of an element, a <br> as a line feed."""
    text = element.text or ""
    for child in element:
        text += "\n" if child.tag == "br" else html_text(child)
        text += child.tail or ""
    return text


def check_safe_html(root, where):
    for element in root.iter():
        check(element.tag in ALLOWED_ELEMENTS, "%s: an element <%s>" % (where, element.tag))
        for name in element.attrib:
            check(not name.startswith("on") and name != "src", "%s: attribute %s on <%s>" %
                  (where, name, element.tag))
        if element.tag == "a":
            check(element.get("href", "").startswith("https://"), "%s: a link to %r" %
                  (where, element.get("href")))


def check_items_html(elements, release, where):
    """The <h3>, <p> and <ul> of each item of the release, in order."""
    elements = list(elements)
    elements.reverse()
    for item in release["items"]:
        item_where = "%s: item %r" % (where, item["name"])
        heading = elements.pop()
        check(heading.tag == "h3", "%s: expected <h3>, found <%s>" % (item_where, heading.tag))
        spans = {span.get("class"): html_text(span) for span in heading.iter("span")}
        check(spans.get("kStyleItemName") == item["name"], "%s: name %r" % (item_where, spans))
        check(spans.get("kStyleStatusLabel", "") == item["label"], "%s: label" % item_where)
        if item["description"] or item["link"]:
            paragraph = elements.pop()
            check(paragraph.tag == "p", "%s: no description" % item_where)
            expected = item["description"]
            if item["link"]:
                links = list(paragraph.iter("a"))
                check(len(links) == 1 and links[0].get("href") == item["link"]["url"] and
                      html_text(links[0]) == item["link"]["text"], "%s: link" % item_where)
                expected += (" " if expected else "") + item["link"]["text"]
            check(html_text(paragraph) == expected, "%s: description %r" %
                  (item_where, html_text(paragraph)))
        if item["lines"]:
            listing = elements.pop()
            check(listing.tag == "ul", "%s: no list" % item_where)
            texts = [html_text(entry) for entry in listing.iter("li")]
            check(texts == [line["text"] for line in item["lines"]], "%s: lines %r" %
                  (item_where, texts))
    check(not elements, "%s: elements left over: %s" % (where, [e.tag for e in elements]))


def parse_strictly(parse, text, where):
    try:
        return parse(text)
    except html5lib.html5parser.ParseError as error:
        raise Failure("%s: HTML parse error: %s" % (where, error))


def check_html(page, notes, label):
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    root = parse_strictly(parser.parse, page, label)
    check_safe_html(root, label)
    check([html_text(e) for e in root.iter("title")] == [notes["title"]], "%s: <title>" % label)
    main = root.find("body/main")
    check(main is not None and html_text(main.find("h1")) == notes["title"], "%s: <h1>" % label)
    sections = main.findall("section")
    check(len(sections) == len(notes["releases"]), "%s: %d sections for %d releases" %
          (label, len(sections), len(notes["releases"])))
    for section, release in zip(sections, notes["releases"]):
        where = "%s: release %s" % (label, release["title"])
        check(section.get("id") == release["anchor"], "%s: anchor %r" % (where, section.get("id")))
        heading, *rest = list(section)
        check(heading.tag == "h2" and html_text(heading) == release["title"], "%s: <h2>" % where)
        check_items_html(rest, release, where)


# --- Atom

def check_atom(feed_text, notes, label):
    feed = feedparser.parse(feed_text)
    check(not feed.bozo, "%s: not a well-formed feed: %s" % (label, feed.get("bozo_exception")))
    check(feed.version == "atom10", "%s: feed version %r" % (label, feed.version))
    check(feed.feed.id == BASE_URL and feed.feed.title == notes["title"], "%s: feed id or title" %
          label)
    check(feed.feed.updated == DATE, "%s: feed updated %r" % (label, feed.feed.updated))
    check(len(feed.entries) == len(notes["releases"]), "%s: %d entries for %d releases" %
          (label, len(feed.entries), len(notes["releases"])))
    fragment = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    for entry, release in zip(feed.entries, notes["releases"]):
        where = "%s: entry %s" % (label, release["title"])
        address = BASE_URL + "#" + release["anchor"]
        check(entry.id == address and entry.link == address, "%s: id %r" % (where, entry.id))
        check(entry.title == release["title"] and entry.updated == DATE, "%s: title" % where)
        check(len(entry.content) == 1 and entry.content[0].type == "text/html", "%s: content" %
              where)
        content = parse_strictly(fragment.parseFragment, entry.content[0].value, where)
        for element in content:
            check_safe_html(element, where)
        check_items_html(list(content), release, where)


def check_input(whatsnew, arguments, label, internal_matter=()):
    notes = json.loads(publish(whatsnew, arguments + ["--format", "json", "--base-url",
                                                      BASE_URL]))
    check(notes["formatVersion"] == 1, "%s: formatVersion" % label)
    check(notes["releases"], "%s: nothing published" % label)
    outputs = {"markdown": publish(whatsnew, arguments + ["--format", "markdown"]),
               "html": publish(whatsnew, arguments + ["--format", "html"]),
               "atom": publish(whatsnew, arguments + ["--format", "atom", "--base-url",
                                                      BASE_URL])}
    check_markdown(outputs["markdown"], notes, label + " (markdown)")
    check_html(outputs["html"], notes, label + " (html)")
    check_atom(outputs["atom"], notes, label + " (atom)")
    for name, output in list(outputs.items()) + [("json", json.dumps(notes))]:
        for matter in internal_matter:
            check(matter not in output, "%s (%s): %r is published" % (label, name, matter))
    return sum(len(item["lines"]) for release in notes["releases"] for item in release["items"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--whatsnew", required=True)
    parser.add_argument("--fixtures", required=True, help="tests/fixtures/publish")
    parser.add_argument("--examples", required=True, help="the examples folder")
    args = parser.parse_args()

    notes = os.path.join(args.fixtures, "notes.csv")
    host = os.path.join(args.fixtures, "host.json")
    examples = os.path.join(args.examples, "WhatsNew.csv")
    profiles = os.path.join(args.examples, "profiles")
    # A title made of markup, and a file and profile full of it.
    hostile_title = "<b>*Release* notes</b> & [more](x) # 1."
    inputs = [
        ("notes.csv", [notes, "--host", host, "--title", hostile_title]),
        ("notes.csv in releases of one part", [notes, "--host", host, "--group-parts", "1"]),
        ("notes.csv by build", [notes, "--host", host, "--group-parts", "4"]),
        ("notes.csv since 25.1", [notes, "--host", host, "--since", "25.1"]),
        ("the example as its external user sees it",
         [examples, "--host", os.path.join(profiles, "external.json")]),
        ("the example for its internal profile",
         [examples, "--host", os.path.join(profiles, "internal.json")]),
    ]
    lines = 0
    for label, arguments in inputs:
        matter = INTERNAL_MATTER if label.startswith("notes.csv") else ()
        lines += check_input(args.whatsnew, arguments, label, matter)
    print("parse_published: %d inputs, %d published lines read back as CommonMark, HTML5 "
          "and Atom" % (len(inputs), lines))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("parse_published: FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
