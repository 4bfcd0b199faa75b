#!/usr/bin/python3
"""The published release notes as a browser draws them.

Writes the page of `whatsnew publish --format html` for the example file as
its external user sees it, and for fixtures full of markup, loads each in
headless Chromium and checks the laid-out page: every release is a section
with its anchor and a visible heading, every item and line of the notes
(`--format json`) is drawn, markup from the file stays text, no script ran
and every link goes to an https address. Saves a screenshot of the example's
page as whatsnew-publish.png beside the panel's (panel_in_chromium.py).
"""

import argparse
import html
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import panel_in_chromium as chromium  # noqa: E402  (its browser runs and checks)

check = chromium.check
Failure = chromium.Failure

# Measures the laid-out page: each release section with its id and the box
# of its heading, each drawn item heading and line, each link, and whether
# anything marked the page as a script would. The script is the test's
# own, added to a copy of the page.
LAYOUT_PROBE = r"""<script>
(function () {
  const drawn = (element) => {
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  };
  const out = {releases: [], links: [], pwned: document.body.hasAttribute("data-pwned")};
  for (const section of document.querySelectorAll("section.release")) {
    const heading = section.querySelector("h2");
    out.releases.push({
      id: section.id,
      title: heading ? heading.textContent : null,
      headingDrawn: heading !== null && drawn(heading),
      items: Array.from(section.querySelectorAll("h3")).filter(drawn)
                 .map((h) => h.querySelector(".kStyleItemName").textContent),
      lines: Array.from(section.querySelectorAll("li")).filter(drawn).map((li) => li.innerText),
    });
  }
  for (const link of document.querySelectorAll("a")) out.links.push(link.getAttribute("href"));
  const probe = document.createElement("pre");
  probe.id = "probe";
  probe.textContent = JSON.stringify(out);
  document.body.appendChild(probe);
})();
</script>"""


def publish(whatsnew, arguments):
    return chromium.run_whatsnew(whatsnew, ["publish"] + arguments)


def laid_out(browser, page, out):
    probe_page = os.path.join(out, os.path.basename(page) + ".probe.html")
    with open(page, encoding="utf-8") as source, open(probe_page, "w", encoding="utf-8") as probe:
        probe.write(source.read().replace("</body>", LAYOUT_PROBE + "\n</body>"))
    dom = chromium.run_chromium(browser, ["--window-size=1000,1400", "--dump-dom",
                                          "file://" + os.path.abspath(probe_page)])
    start = dom.find('<pre id="probe">')
    check(start >= 0, "the layout probe did not run on " + page)
    end = dom.find("</pre>", start)
    return json.loads(html.unescape(dom[start + len('<pre id="probe">'):end]))


def check_page(browser, whatsnew, arguments, page, out):
    """The page of the arguments against their notes; returns the number of
    lines drawn."""
    with open(page, "w", encoding="utf-8") as written:
        written.write(publish(whatsnew, arguments + ["--format", "html"]))
    notes = json.loads(publish(whatsnew, arguments + ["--format", "json"]))
    found = laid_out(browser, page, out)
    check(not found["pwned"], "%s: a script ran" % page)
    for href in found["links"]:
        check(href.startswith("https://"), "%s: a link to %r" % (page, href))
    releases = notes["releases"]
    check(len(found["releases"]) == len(releases), "%s: %d sections for %d releases" %
          (page, len(found["releases"]), len(releases)))
    lines = 0
    for drawn, release in zip(found["releases"], releases):
        where = "%s: release %s" % (page, release["title"])
        check(drawn["id"] == release["anchor"], "%s: anchor %r" % (where, drawn["id"]))
        check(drawn["title"] == release["title"] and drawn["headingDrawn"],
              "%s: heading not drawn" % where)
        check(drawn["items"] == [item["name"] for item in release["items"]],
              "%s: items drawn %s" % (where, drawn["items"]))
        # As drawn, runs of blanks and line breaks count as one blank.
        expected = [" ".join(line["text"].split()) for item in release["items"]
                    for line in item["lines"]]
        got = [" ".join(text.split()) for text in drawn["lines"]]
        check(got == expected, "%s: lines drawn %s, expected %s" % (where, got, expected))
        lines += len(got)
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--whatsnew", required=True)
    parser.add_argument("--examples", required=True, help="the examples folder")
    parser.add_argument("--fixtures", required=True, help="tests/fixtures")
    parser.add_argument("--out", required=True, help="folder for the pages and the screenshot")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    browser = chromium.find_chromium()
    whatsnew = os.path.abspath(args.whatsnew)

    example = [os.path.join(args.examples, "WhatsNew-clean.csv"), "--host",
               os.path.join(args.examples, "profiles", "external.json"),
               "--title", "Zelm Studio release notes"]
    page = os.path.join(args.out, "whatsnew-publish.html")
    lines = check_page(browser, whatsnew, example, page, args.out)
    # Internal matter and markup (publish's fixture), and markup that would
    # run a script if it were not text (the panel's).
    for name, csv, profile in (("publish-fixture", "publish/notes.csv", "publish/host.json"),
                               ("publish-hostile", "browser/hostile.csv", "browser/hostile.json")):
        arguments = [os.path.join(args.fixtures, csv), "--host",
                     os.path.join(args.fixtures, profile)]
        lines += check_page(browser, whatsnew, arguments, os.path.join(args.out, name + ".html"),
                            args.out)

    screenshot = os.path.join(args.out, "whatsnew-publish.png")
    chromium.save_screenshot(browser, page, screenshot)
    print("browser: %d published lines drawn; screenshot %s" % (lines, screenshot))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("browser: FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
