"""The Python package's host cycle on the list that bench/HostBench.cpp runs
through C++: load the generated What's New file from its bytes with a fresh
memory store, ask both questions, render the normal panel, have the text
(str), the runs in code points and the shown items, each copied once from
the library, and close the list; for an external user and for the internal
view (the right, and features that are off shown too).

    ZELMWHATSNEW_LIBRARY=build/release/libzelmwhatsnew.so PYTHONPATH=bindings/python \\
      python3 bench/capi_python_bench.py FOLDER REPEATS

FOLDER holds WhatsNew.csv, external.json and internal.json, as
`zelmwhatsnew_host_bench --write-inputs FOLDER ROWS FEATURES` writes them.
Prints one JSON line per viewer: the best CPU time of REPEATS cycles in ms
(the process's, as the C++ row counts it), and of a walk over every run of
a display as Run values (what a host that draws the runs one by one adds),
with the sizes of one display.
"""

import json
import pathlib
import sys
import time

import zelmwhatsnew as zwn

FLAGS = zwn.Flags.NEW_CHANGES_ONLY | zwn.Flags.PLATFORM_FILTER | zwn.Flags.RELEVANCE_FILTER
SEPARATOR = "\u2014\u2014\u2014"


def configure(profile, internal):
    zwn.config.reset()
    client = profile["client"]
    zwn.config.set_client(version=client["version"], build=client["build"],
                          platform=client.get("platform"))
    for key, feature in profile["betaFeatures"].items():
        zwn.config.register_beta_feature(
            key, feature["jiraId"], feature["name"], feature["description"],
            visibility=feature["visibility"], stage=feature["stage"],
            enabled=feature["enabled"], available=feature["available"])
    zwn.config.set_internal_features_allowed(internal)
    if internal:
        zwn.config.set_entry(zwn.config.SHOW_ALL_OFF_FEATURES, zwn.config.SWITCH_ON)


def cycle(text):
    with zwn.List.load(text, store=zwn.MemoryStore()) as panel:
        panel.is_anything_new(FLAGS)
        panel.is_anything_needing_rating()
        return panel.display(FLAGS, SEPARATOR)


def walk(shown):
    """What a host that draws the runs one by one adds: every Run made."""
    for run in shown.runs:
        run.target


def best_ms(operation, repeats, prepare=lambda: None):
    best = float("inf")
    for _ in range(repeats):
        argument = prepare()
        start = time.process_time()
        operation(argument)
        best = min(best, time.process_time() - start)
    return best * 1000


def main(folder, repeats):
    folder = pathlib.Path(folder)
    text = (folder / "WhatsNew.csv").read_bytes()
    for viewer in ("external", "internal"):
        configure(json.loads((folder / f"{viewer}.json").read_text()), viewer == "internal")
        shown = cycle(text)
        print(json.dumps({"viewer": viewer,
                          "cycle_cpu_ms": best_ms(lambda _: cycle(text), repeats),
                          # Each walk on a display of its own, whose Runs are not made yet.
                          "walk_runs_cpu_ms": best_ms(walk, repeats, lambda: cycle(text)),
                          "runs": len(shown.runs), "text_code_points": len(shown.text),
                          "items": len(shown.items)}), flush=True)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
