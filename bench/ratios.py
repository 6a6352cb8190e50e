#!/usr/bin/env python3
"""Time per symbol, ours against zint, measured by Google Benchmark in the benchmark binaries.

Each binary runs once with repetitions in random interleaving; the ratio is taken between the
medians of the two benchmarks of a pair (the pairs of bench/count.py). Times move with the
machine's load: bench/count.py gives the stable instruction counts.

    python3 bench/ratios.py [BUILD_DIR] [REPETITIONS] [NAME_FILTER]

NAME_FILTER is a regular expression searched in the row names (" EPS", "EPS|PDF", "PNG"). A
benchmark that failed (a file that does not decode, or that is not the running program's) is
printed with its error, and the exit status is then 1.
"""
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from count import PAIRS  # noqa: E402


def medians(build, binary, repetitions, names):
    """The median CPU time of each named benchmark, or its error message (a string)."""
    out = subprocess.run(
        [os.path.join(build, "bench", binary), "--benchmark_format=json", "--benchmark_min_time=0.2",
         f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true",
         "--benchmark_filter=^(" + "|".join(re.escape(n) for n in names) + ")$"],
        capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            result[name] = b.get("error_message", "failed")
        elif b.get("aggregate_name") == "median" and not isinstance(result.get(name), str):
            result[name] = b["cpu_time"]
    return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    times = {}
    print(f"{'symbol':18} {'ours ns':>10} {'zint ns':>10} {'ours/zint':>9}")
    only = sys.argv[3] if len(sys.argv) > 3 else ""
    rows = [row for row in PAIRS if not only or re.search(only, row[0])]
    failed = False
    for name, binary, ours, zint, _, _ in rows:
        if not os.path.exists(os.path.join(build, "bench", binary)):
            print(f"{name:18} (not built: {binary})")
            continue
        if binary not in times:
            times[binary] = medians(build, binary, repetitions,
                                    [n for row in rows if row[1] == binary for n in (row[2], row[3])])
        a, b = times[binary].get(ours), times[binary].get(zint)
        if isinstance(a, str) or isinstance(b, str):
            print(f"{name:18} ERROR: {a if isinstance(a, str) else b}", flush=True)
            failed = True
            continue
        if a is None or b is None:
            print(f"{name:18} (not run)")
            continue
        print(f"{name:18} {a:10.0f} {b:10.0f} {a / b:9.2f}", flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
