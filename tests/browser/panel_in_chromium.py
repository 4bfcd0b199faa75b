#!/usr/bin/env python3
"""The What's New panel as a browser builds it.

Renders What's New files to HTML with `whatsnew render --format html`, loads
each page in headless Chromium, and checks the DOM that Chromium dumps:
every link is an anchor whose href is its style run's target (as
`render --format json` gives the runs of the same input), and markup written
into a file or a profile stays inert text; a wrapped change line keeps its
hanging indent and emoji are drawn in colour. Saves a screenshot of the
example panel. Standard library only.
"""

import argparse
import html
import html.parser
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

LINK_STYLES = ("kStyleCommitLink", "kStyleLink", "kStyleIssueLink")
VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                 "source", "track", "wbr"}
CHROMIUM_TIMEOUT = 120  # seconds for one browser run


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise Failure("chromium is not installed: install the Debian package chromium "
                  "(scripts/install-deps.sh does)")


def run_chromium(browser, arguments):
    """Runs headless Chromium with a fresh profile; returns its stdout."""
    profile = tempfile.mkdtemp(prefix="zelm-chromium-")
    command = [browser, "--headless", "--disable-gpu"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to sandbox itself as root
    command += ["--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run", "--user-data-dir=" + profile]
    try:
        result = subprocess.run(command + arguments, capture_output=True,
                                timeout=CHROMIUM_TIMEOUT, check=False)
    except subprocess.TimeoutExpired:
        raise Failure("chromium did not finish within %d s: %s" % (CHROMIUM_TIMEOUT, arguments))
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    check(result.returncode == 0, "chromium failed (%d): %s" %
          (result.returncode, result.stderr.decode(errors="replace")[-2000:]))
    return result.stdout.decode("utf-8")


def run_whatsnew(whatsnew, arguments, cwd=None):
    result = subprocess.run([whatsnew] + arguments, capture_output=True, check=False, cwd=cwd)
    check(result.returncode == 0, "whatsnew %s failed: %s" %
          (" ".join(arguments), result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8")


class Element:
    def __init__(self, tag, attributes, panel):
        self.tag = tag
        self.attributes = attributes  # list of (name, value), values unescaped
        self.panel = panel            # the id of the panel section it stands in
        self.text = ""

    def attribute(self, name):
        for key, value in self.attributes:
            if key == name:
                return value
        return None


class DomReader(html.parser.HTMLParser):
    """Every element of a serialized DOM, with the text inside anchors."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.open = []  # open elements, outermost first
        self.panel_text = {}

    def handle_starttag(self, tag, attrs):
        panel = self.current_panel()
        if tag == "section" and dict(attrs).get("class") == "panel":
            panel = dict(attrs).get("id")
        element = Element(tag, attrs, panel)
        self.elements.append(element)
        if tag not in VOID_ELEMENTS:
            self.open.append(element)

    def handle_endtag(self, tag):
        while self.open:
            if self.open.pop().tag == tag:
                break

    def handle_data(self, data):
        panel = self.current_panel()
        if panel and not any(e.tag in ("style", "h2") for e in self.open):
            self.panel_text[panel] = self.panel_text.get(panel, "") + data
        for element in self.open:
            if element.tag == "a":
                element.text += data

    def current_panel(self):
        return self.open[-1].panel if self.open else None


def read_dom(browser, page):
    dom = run_chromium(browser, ["--dump-dom", "file://" + os.path.abspath(page)])
    reader = DomReader()
    reader.feed(dom)
    reader.close()
    check(any(e.tag == "section" for e in reader.elements), "no panel in the DOM of " + page)
    return reader


def check_links(reader, panel, runs_json):
    """Every anchor of the panel is a link run with that target, and every
    link run with a web address has its anchor."""
    text = runs_json["text"].encode("utf-8")
    styles = runs_json["styles"]
    anchors = {}
    for element in reader.elements:
        if element.tag != "a" or element.panel != panel:
            continue
        style, index = element.attribute("class"), int(element.attribute("data-run"))
        check(style in LINK_STYLES, "%s: anchor of style %s" % (panel, style))
        check(index < len(styles.get(style, [])), "%s: no run %s %d" % (panel, style, index))
        target = styles[style][index][2]
        check(element.attribute("href") == target,
              "%s: href %r is not the target %r of %s %d" %
              (panel, element.attribute("href"), target, style, index))
        check(sorted(name for name, _ in element.attributes) == ["class", "data-run", "href"],
              "%s: anchor attributes %s" % (panel, element.attributes))
        # A run that crosses another one's end is split into several anchors.
        anchors[(style, index)] = anchors.get((style, index), "") + element.text
    for (style, index), anchor_text in anchors.items():
        start, length, _ = styles[style][index]
        run_text = text[start:start + length].decode("utf-8")
        check(anchor_text == run_text, "%s: anchor text %r is not its run's %r" %
              (panel, anchor_text, run_text))
    expected = {(style, i) for style in LINK_STYLES for i, run in enumerate(styles.get(style, []))
                if run[2].lower().startswith(("http://", "https://"))}
    check(set(anchors) == expected, "%s: anchors %s, link runs %s" %
          (panel, sorted(anchors), sorted(expected)))
    return len(anchors)


def check_inert(reader, panel_text, marks):
    """Markup from the file and the profile is text: no script, no handler,
    no element of its own; and it is shown."""
    for element in reader.elements:
        check(element.tag not in ("script", "img", "iframe", "object", "embed", "b", "i"),
              "an element <%s> reached the DOM" % element.tag)
        for name, value in element.attributes:
            check(not name.startswith("on"), "attribute %s=%r on <%s>" % (name, value, element.tag))
            check(name != "data-pwned", "a script ran: data-pwned=%r" % value)
            check(name != "src", "<%s> loads %r" % (element.tag, value))
        href = element.attribute("href")
        if href is not None:
            check(href.lower().startswith(("http://", "https://")), "href %r" % href)
    for mark in marks:
        check(mark in panel_text, "%r is not shown as text" % mark)


# Measures the laid-out page: where each line of a wrapped change line
# begins, and how many coloured pixels an emoji drawn in the page's font
# has. The script is the test's own, added to a copy of the page.
LAYOUT_PROBE = r"""<script>
(function () {
  const out = {lines: [], emojiColouredPixels: 0};
  const display = document.querySelector("#panel-1 .display");
  const walker = document.createTreeWalker(display, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const at = node.data.indexOf(%(change)s);
    if (at < 0) continue;
    const range = document.createRange();
    range.setStart(node, at);
    range.setEnd(node, node.data.length);
    // One or more boxes a line (the blank where it wraps has its own): the
    // line begins at the leftmost.
    const lines = new Map();
    for (const rect of range.getClientRects()) {
      const top = Math.round(rect.top);
      lines.set(top, Math.min(lines.has(top) ? lines.get(top) : Infinity, rect.left));
    }
    out.lines = Array.from(lines.values());
  }
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 64;
  const context = canvas.getContext("2d");
  context.font = "48px " + getComputedStyle(display).fontFamily;
  context.fillText(%(emoji)s, 4, 52);
  const pixels = context.getImageData(0, 0, 64, 64).data;
  for (let i = 0; i < pixels.length; i += 4) {
    const [r, g, b, a] = pixels.slice(i, i + 4);
    if (a > 0 && Math.max(r, g, b) - Math.min(r, g, b) > 64) out.emojiColouredPixels++;
  }
  const probe = document.createElement("pre");
  probe.id = "probe";
  probe.textContent = JSON.stringify(out);
  document.body.appendChild(probe);
})();
</script>"""


def check_layout(browser, page, out, change, emoji):
    """The change line that starts with `change` wraps in a narrow window and
    each of its lines begins where its first one does; `emoji` is drawn in
    colour."""
    probe_page = os.path.join(out, "layout-probe.html")
    with open(page, encoding="utf-8") as source, open(probe_page, "w", encoding="utf-8") as probe:
        script = LAYOUT_PROBE % {"change": json.dumps(change), "emoji": json.dumps(emoji)}
        probe.write(source.read().replace("</body>", script + "\n</body>"))
    dom = run_chromium(browser, ["--window-size=600,1400", "--dump-dom",
                                 "file://" + os.path.abspath(probe_page)])
    start = dom.find('<pre id="probe">')
    check(start >= 0, "the layout probe did not run")
    end = dom.find("</pre>", start)
    found = json.loads(html.unescape(dom[start + len('<pre id="probe">'):end]))
    lines = found["lines"]
    check(len(lines) >= 2, "the change line %r does not wrap: %s" % (change, lines))
    check(all(abs(left - lines[0]) < 1 for left in lines),
          "a wrapped line lost its hanging indent: lines begin at %s" % lines)
    check(found["emojiColouredPixels"] > 100, "the emoji %r is not drawn in colour (%d pixels): "
          "install a colour emoji font (scripts/install-deps.sh does)" %
          (emoji, found["emojiColouredPixels"]))


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    check(header[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG")
    return struct.unpack(">II", header[16:24])


def save_screenshot(browser, page, screenshot, size=(1000, 1400)):
    """Saves Chromium's screenshot of the page, of that size in pixels."""
    if os.path.exists(screenshot):
        os.remove(screenshot)
    run_chromium(browser, ["--screenshot=" + screenshot, "--window-size=%d,%d" % size,
                           "file://" + os.path.abspath(page)])
    check(os.path.exists(screenshot), "chromium wrote no screenshot")
    check(png_size(screenshot) == size, "screenshot of size %s" % (png_size(screenshot),))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--whatsnew", required=True)
    parser.add_argument("--examples", required=True, help="the examples folder")
    parser.add_argument("--fixtures", required=True, help="tests/fixtures/browser")
    parser.add_argument("--out", required=True, help="folder for the pages and the screenshot")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    browser = find_chromium()

    # The example file as its two personas see it, on one page. The paths are
    # given from the project's folder, as the page's title shows them.
    whatsnew = os.path.abspath(args.whatsnew)
    project = os.path.dirname(os.path.abspath(args.examples))
    example = os.path.relpath(os.path.join(args.examples, "WhatsNew.csv"), project)
    profiles = [os.path.relpath(os.path.join(args.examples, "profiles", name), project)
                for name in ("external.json", "internal.json")]
    page = os.path.join(args.out, "whatsnew-panel.html")
    host_args = [word for profile in profiles for word in ("--host", profile)]
    with open(page, "w", encoding="utf-8") as out:
        out.write(run_whatsnew(whatsnew, ["render", example, "--format", "html"] + host_args,
                               cwd=project))
    reader = read_dom(browser, page)
    links = 0
    for number, profile in enumerate(profiles, start=1):
        runs = json.loads(run_whatsnew(whatsnew, ["render", example, "--host", profile,
                                                  "--format", "json"], cwd=project))
        links += check_links(reader, "panel-%d" % number, runs)
    check(links > 0, "the example panels have no links")
    check_inert(reader, "".join(reader.panel_text.values()), [])
    check_layout(browser, page, args.out, "Dock, stack and float panels", "\U0001F389")

    # Markup in messages, names and link settings.
    hostile = os.path.join(args.fixtures, "hostile.csv")
    hostile_profile = os.path.join(args.fixtures, "hostile.json")
    hostile_page = os.path.join(args.out, "hostile.html")
    with open(hostile_page, "w", encoding="utf-8") as out:
        out.write(run_whatsnew(whatsnew, ["render", hostile, "--host", hostile_profile,
                                          "--format", "html"]))
    hostile_reader = read_dom(browser, hostile_page)
    runs = json.loads(run_whatsnew(whatsnew, ["render", hostile, "--host", hostile_profile,
                                              "--format", "json"]))
    check_links(hostile_reader, "panel-1", runs)
    check_inert(hostile_reader, hostile_reader.panel_text.get("panel-1", ""),
                ["<script>document.body.setAttribute('data-pwned','script')</script>",
                 "<img src=x onerror=document.body.setAttribute('data-pwned','img')>",
                 "<b onclick=", "</div></section> stay text"])

    screenshot = os.path.join(args.out, "whatsnew-panel.png")
    save_screenshot(browser, page, screenshot)
    print("browser: %d links checked; screenshot %s" % (links, screenshot))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("browser: FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
