"""Runs the README's Python host as it stands there, in the folder of a
What's New file that it loads as "WhatsNew.csv", and checks what it made of
it: the panel shown and the store holding the three keys.

    python3 run_readme_python.py README.md FOLDER
"""

import os
import re
import sys


def main(readme, folder):
    with open(readme, encoding="utf-8") as f:
        found = re.search(r"```python\n(.*?)```", f.read(), re.S)
    if not found:
        sys.exit(f"{readme} has no ```python sample")
    os.chdir(folder)
    scope = {}
    exec(compile(found.group(1), f"{readme} (python sample)", "exec"), scope)
    shown, store = scope.get("shown"), scope.get("store")
    if shown is None or not shown.text or not shown.runs:
        sys.exit("the sample showed no panel")
    expected = {"WhatsNew.AllSeenItems", "WhatsNew.LastVersionSeenWhatsNew",
                "WhatsNew.AllVersionSeenWhatsNew"}
    if set(store) != expected:
        sys.exit(f"the sample's store holds {sorted(store)}, not {sorted(expected)}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
