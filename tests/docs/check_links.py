"""Fails when a Markdown file of the repository links to a file that is not
there, or to a heading that the file does not have: the manuals link to one
another by section, and files move.

    python3 check_links.py ROOT FILE.md...

Links are the inline ones, [text](target) and ![alt](target); addresses with
a scheme (https:, mailto:) are left alone. A heading's anchor is its text in
lower case, with the characters other than letters, digits, blanks and
hyphens dropped and blanks made hyphens, as the usual renderers make it.
"""

import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(`{3,}|~{3,})(.*)$")


def prose_lines(text):
    """The lines outside fenced code blocks. As renderers read them, a block
    ends only at a fence of its own character, at least as long, with nothing
    after it: a second opening fence inside a block is code, and whatever
    follows stays code up to a closing one, headings too."""
    opening = None
    for line in text.splitlines():
        fence = FENCE.match(line)
        if opening is None:
            if fence:
                opening = fence.group(1)
            else:
                yield line
        elif fence and fence.group(1)[0] == opening[0] and \
                len(fence.group(1)) >= len(opening) and not fence.group(2).strip():
            opening = None


def anchor(heading):
    heading = re.sub(r"`", "", heading).strip().lower()
    heading = re.sub(r"[^\w\- ]", "", heading)
    return heading.replace(" ", "-")


def anchors(path):
    with open(path, encoding="utf-8") as f:
        return {anchor(m.group(1)) for line in prose_lines(f.read())
                if (m := HEADING.match(line))}


def broken_links(root, path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for line in prose_lines(text):
        for target in LINK.findall(line):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue
            file_part, _, section = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) \
                if file_part else path
            if not os.path.exists(linked):
                yield f"{os.path.relpath(path, root)}: {target}: no such file"
            elif section and linked.endswith(".md") and section not in anchors(linked):
                yield f"{os.path.relpath(path, root)}: {target}: no such heading"


def main(root, files):
    problems = [p for path in files for p in broken_links(root, path)]
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
