#!/usr/bin/env python3
"""The panel of the example Node host as a renderer process draws it.

Runs examples/node-host twice on a fresh state file, the first time writing
the panel as the HTML fragment it builds from the display's runs, and loads
that fragment in headless Chromium beside the program's html preview of the
same host (`whatsnew render --format html` with the host profile that
configures what the example configures). Checks the DOM that Chromium
dumps: the fragment shows exactly the display text `render --format json`
gives for that host, every link is an anchor whose href is its run's
target and whose text is its run's text, and markup stays text. Saves a
screenshot of the two side by side as node-host-panel.png. Standard
library only.
"""

import argparse
import html
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from panel_in_chromium import (LINK_STYLES, Failure, check, find_chromium, read_dom,  # noqa: E402
                               run_whatsnew, save_screenshot)

PANEL_FLAGS = "3"  # new only and the platform filter, as the example host shows it

# The page: the fragment on the left, styled as a host's stylesheet would
# (the runs' whitespace kept, tabs as the layout constants have them), the
# program's preview on the right.
PAGE = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Node host panel beside whatsnew render</title>
<style>
body { margin: 0; display: flex; font-family: "DejaVu Sans", sans-serif; }
section { width: 50%%; box-sizing: border-box; padding: 12px; }
.zwn-panel { white-space: pre-wrap; tab-size: 6; font-size: 18px; line-height: 1.35; }
.zwn-panel .message { font-size: 28px; font-weight: bold; }
.zwn-panel .name { font-size: 18px; font-weight: bold; }
.zwn-panel .status { color: #fff; background: #2a7d2a; border-radius: 3px; font-size: 16px; }
.zwn-panel .aside { color: #777; font-size: 16px; }
.zwn-panel .description { font-style: italic; }
.zwn-panel a { color: #1a5fb4; }
iframe { width: 100%%; height: 1360px; border: 0; }
h2 { font-size: 14px; color: #555; margin: 0 0 8px; }
</style></head>
<body>
<section class="panel" id="node-host"><h2>examples/node-host (the runs as HTML)</h2>
%(fragment)s</section>
<section id="preview"><h2>whatsnew render --format html</h2>
<iframe src="%(preview)s"></iframe></section>
</body></html>
"""


def run_host(node, host, csv, state, preload, fragment=None):
    command = [node, host, csv, state] + ([fragment] if fragment else [])
    environment = dict(os.environ)
    if preload:
        environment.update(LD_PRELOAD=preload, ASAN_OPTIONS="detect_leaks=0:abort_on_error=1")
    result = subprocess.run(command, capture_output=True, check=False, env=environment)
    check(result.returncode == 0, "%s failed: %s" % (" ".join(command),
                                                     result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--node", required=True)
    parser.add_argument("--host", required=True, help="examples/node-host/main.mjs where it runs")
    parser.add_argument("--whatsnew", required=True)
    parser.add_argument("--examples", required=True, help="the examples folder")
    parser.add_argument("--profile", required=True, help="the host profile of the example host")
    parser.add_argument("--out", required=True, help="folder for the pages and the screenshot")
    parser.add_argument("--preload", default="",
                        help="the sanitizers' runtime that node needs for a sanitized library")
    args = parser.parse_args()
    out = os.path.join(args.out, "node-host")
    os.makedirs(out, exist_ok=True)
    browser = find_chromium()
    csv = os.path.join(args.examples, "WhatsNew.csv")

    state = os.path.join(out, "state.json")
    if os.path.exists(state):
        os.remove(state)
    fragment_file = os.path.join(out, "panel-fragment.html")
    run_host(args.node, args.host, csv, state, args.preload, fragment_file)
    with open(fragment_file, encoding="utf-8") as fragment:
        fragment_html = fragment.read()
    second = run_host(args.node, args.host, csv, state, args.preload)
    check("Anything new: no" in second, "the second run shows something new:\n" + second)

    host = ["--host", args.profile, "--flags", PANEL_FLAGS]
    runs = json.loads(run_whatsnew(args.whatsnew, ["render", csv, "--format", "json"] + host))
    preview = os.path.join(out, "node-host-preview.html")
    with open(preview, "w", encoding="utf-8") as page:
        page.write(run_whatsnew(args.whatsnew, ["render", csv, "--format", "html"] + host))
    page_file = os.path.join(out, "node-host-panel.html")
    with open(page_file, "w", encoding="utf-8") as page:
        page.write(PAGE % {"fragment": fragment_html, "preview": os.path.basename(preview)})

    reader = read_dom(browser, page_file)
    shown = reader.panel_text.get("node-host", "")
    # The heading of the section is no part of the panel; the fragment ends
    # with the line break after it.
    check(shown.strip("\n") == runs["text"].strip("\n"),
          "the fragment does not show the display text of the same host:\n%r\n%r" %
          (shown[:300], runs["text"][:300]))

    text = runs["text"].encode("utf-8")
    expected = sorted((text[start:start + length].decode("utf-8"), target)
                      for style in LINK_STYLES for start, length, target in runs["styles"].get(style, [])
                      if target.lower().startswith(("http://", "https://")))
    anchors = sorted((element.text, element.attribute("href")) for element in reader.elements
                     if element.tag == "a" and element.panel == "node-host")
    check(anchors, "the fragment has no links")
    check(anchors == expected, "anchors %s are not the link runs %s" % (anchors, expected))
    for element in reader.elements:
        check(element.tag not in ("script", "img", "iframe") or element.panel != "node-host",
              "an element <%s> reached the fragment" % element.tag)

    screenshot = os.path.join(args.out, "node-host-panel.png")
    save_screenshot(browser, page_file, screenshot, size=(1600, 1400))
    print("browser: the node host's fragment shows the panel with %d links; screenshot %s" %
          (len(anchors), screenshot))


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("browser: FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
