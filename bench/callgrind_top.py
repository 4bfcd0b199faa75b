#!/usr/bin/env python3
"""Prints the functions with the largest shares of instructions in a callgrind
profile, inclusive and self, with template arguments and parameter lists
elided. Entries of one function that callgrind splits by source file (code
inlined from headers) are added up.

    callgrind_top.py CALLGRIND_OUT [COUNT]
"""
import re
import subprocess
import sys
from collections import defaultdict

LINE = re.compile(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+(\S*?):(.*) \[(.*)\]\s*$")


def short(function):
    function = function.replace("(anonymous namespace)", "{anonymous}")
    previous = None
    while previous != function:
        previous = function
        function = re.sub(r"<[^<>]*>", "", function)
    previous = None
    while previous != function:
        previous = function
        function = re.sub(r"\((?!\))[^()]*\)", "()", function)
    function = re.sub(r"^\S+ (?=\S+::)", "", function)  # return type
    return function


def costs(profile, inclusive):
    output = subprocess.run(
        ["callgrind_annotate", f"--inclusive={'yes' if inclusive else 'no'}",
         "--threshold=100", "--auto=no", profile],
        check=True, capture_output=True, text=True).stdout
    total = None
    summed = defaultdict(int)
    for line in output.splitlines():
        if "PROGRAM TOTALS" in line:
            total = int(line.split()[0].replace(",", ""))
            continue
        match = LINE.match(line)
        if match:
            instructions = int(match.group(1).replace(",", ""))
            summed[short(match.group(3))] += instructions
    return total, summed


def main():
    profile = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    for inclusive in (True, False):
        total, summed = costs(profile, inclusive)
        print(f"  {'inclusive' if inclusive else 'self'} (of {total:,} instructions)")
        # Frames that hold the whole operation are the driver's wrappers.
        rows = [(cost, name) for name, cost in summed.items() if cost < total * 0.999]
        for cost, name in sorted(rows, reverse=True)[:count]:
            print(f"    {100.0 * cost / total:6.2f}%  {name}")


if __name__ == "__main__":
    main()
