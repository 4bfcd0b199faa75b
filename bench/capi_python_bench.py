"""The Python package's display of the list that bench/CApiBench.cpp displays
through C and C++: the normal panel of a generated What's New file, for an
external user who has seen nothing. A display gives the text (str), the runs
in code points and the shown items, each copied once from the library.

    ZELMWHATSNEW_LIBRARY=build/release/libzelmwhatsnew.so PYTHONPATH=bindings/python \\
      python3 bench/capi_python_bench.py FOLDER REPEATS

FOLDER holds WhatsNew.csv and host.json, as `zelmwhatsnew_capi_bench
--write-inputs FOLDER ROWS FEATURES` writes them. Prints one JSON line: the
best CPU time of REPEATS displays in ms, and of a walk over every run of one
display (what a host does with them, beyond the binding's share).
"""

import json
import pathlib
import sys
import time

import zelmwhatsnew as zwn


def configure(profile):
    zwn.config.reset()
    client = profile["client"]
    zwn.config.set_client(version=client["version"], build=client["build"])
    for key, feature in profile["betaFeatures"].items():
        zwn.config.register_beta_feature(
            key, feature["jiraId"], feature["name"], feature["description"],
            visibility=feature["visibility"], stage=feature["stage"],
            enabled=feature["enabled"], available=feature["available"])


def best_ms(operation, repeats):
    best = float("inf")
    for _ in range(repeats):
        start = time.process_time()
        operation()
        best = min(best, time.process_time() - start)
    return best * 1000


def main(folder, repeats):
    folder = pathlib.Path(folder)
    configure(json.loads((folder / "host.json").read_text()))
    flags = zwn.Flags.NEW_CHANGES_ONLY | zwn.Flags.PLATFORM_FILTER | zwn.Flags.RELEVANCE_FILTER
    separator = "\u2014\u2014\u2014"
    with zwn.List.load((folder / "WhatsNew.csv").read_bytes(), store=zwn.MemoryStore()) as panel:
        display = best_ms(lambda: panel.display(flags, separator), repeats)
        shown = panel.display(flags, separator)
        walk = best_ms(lambda: [run.target for run in shown.runs], repeats)
    print(json.dumps({"display_ms": display, "walk_runs_ms": walk, "runs": len(shown.runs),
                      "text_code_points": len(shown.text), "items": len(shown.items)}))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
