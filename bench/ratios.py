#!/usr/bin/env python3
"""Time per symbol, ours against zint, measured by Google Benchmark in the benchmark binaries.

Each binary runs once with repetitions in random interleaving; the ratio is taken between the
medians of the two benchmarks of a pair (the pairs of bench/count.py). Times move with the
machine's load: bench/count.py gives the stable instruction counts.

    python3 bench/ratios.py [BUILD_DIR] [REPETITIONS] [NAME_FILTER]
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from count import PAIRS  # noqa: E402


def medians(build, binary, repetitions):
    out = subprocess.run(
        [os.path.join(build, "bench", binary), "--benchmark_format=json", "--benchmark_min_time=0.2",
         f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            result[b["run_name"]] = b["cpu_time"]
    return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    times = {}
    print(f"{'symbol':18} {'ours ns':>10} {'zint ns':>10} {'ours/zint':>9}")
    only = sys.argv[3] if len(sys.argv) > 3 else ""
    for name, binary, ours, zint, _, _ in PAIRS:
        if only and only not in name:
            continue
        if not os.path.exists(os.path.join(build, "bench", binary)):
            print(f"{name:18} (not built: {binary})")
            continue
        if binary not in times:
            times[binary] = medians(build, binary, repetitions)
        a, b = times[binary].get(ours), times[binary].get(zint)
        if a is None or b is None:
            print(f"{name:18} (not run)")
            continue
        print(f"{name:18} {a:10.0f} {b:10.0f} {a / b:9.2f}", flush=True)


if __name__ == "__main__":
    main()
