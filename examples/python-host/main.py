"""A host of zelmwhatsnew written in Python, over the package in bindings/python.

It configures the host, loads a What's New file, shows the panel with item
names in brackets and each link followed by its target in angle brackets,
and keeps the user's seen state in a JSON file, so that a second run shows
nothing new.

    python3 main.py WhatsNew.csv STATE.json
"""

import json
import pathlib
import sys

import zelmwhatsnew as zwn
from example_app import configure_example_app


def configure_host():
    """What a real host takes from its build information and its beta
    feature service (example_app.py), and the user's rights."""
    configure_example_app()
    zwn.config.set_internal_features_allowed(False)


def with_styles(shown):
    """The text with marks at the runs: offsets are str indices."""
    marks = []  # (position, closing before opening, order, text)
    for run in shown.runs:
        if not run.length:
            continue
        end = run.start + run.length
        if run.style == zwn.Style.ITEM_NAME:
            marks += [(run.start, 1, len(marks), "["), (end, 0, len(marks) + 1, "]")]
        elif run.target:
            marks.append((end, 0, len(marks), f" <{run.target}>"))
    pieces, copied = [], 0
    for position, _, _, mark in sorted(marks):
        pieces += [shown.text[copied:position], mark]
        copied = position
    return "".join(pieces) + shown.text[copied:]


def main(csv, state_file):
    configure_host()
    state_path = pathlib.Path(state_file)
    store = json.loads(state_path.read_text()) if state_path.exists() else {}
    panel_flags = zwn.Flags.NEW_CHANGES_ONLY | zwn.Flags.PLATFORM_FILTER

    # The list holds what a display writes until the panel is on screen.
    with zwn.List.load_file(csv, store=store, hold_writes=True) as panel:
        print("Anything new:", "yes" if panel.is_anything_new(panel_flags) else "no")
        print(with_styles(panel.display(panel_flags)), end="")
        # Shown: now what it showed is recorded, in one save.
        panel.commit()
        # What the display showed counts as seen from the next refresh on: a
        # badge asks again after one.
        panel.refresh()
        print("Anything new after the display:",
              "yes" if panel.is_anything_new(panel_flags) else "no")
    state_path.write_text(json.dumps(store, indent=1))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: main.py WHATSNEW.csv STATE.json")
    main(sys.argv[1], sys.argv[2])
