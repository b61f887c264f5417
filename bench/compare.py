#!/usr/bin/env python3
"""Several builds of qorvelle_bench in one run, interleaved: the ratios each build is judged by, side by side.

bench/compare.py [--core N] [--repetitions K] [--filter REGEX] [--min-time S] NAME=BINARY [NAME=BINARY ...]

Each repetition runs every build once, in a fresh random order, pinned to one core (taskset -c N), with Google
Benchmark's own random interleaving of the benchmarks inside the run; a figure is the median of a benchmark's K
repetitions. Nothing else should run on the machine meanwhile.
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile

# Each ratio: the build's figure for the first benchmark over its own figure for the second, and the goal.
RATIOS = [
    ("BM_Bypass / BM_ForwarderFloor", "BM_Bypass", "BM_ForwarderFloor", 1.2),
    ("BM_EntryTest/40 / BM_PrescribedCallsFloor/40", "BM_EntryTest/40", "BM_PrescribedCallsFloor/40", 1.2),
    ("BM_EntryTest/100 / BM_PrescribedCallsFloor/100", "BM_EntryTest/100", "BM_PrescribedCallsFloor/100", 1.2),
    ("BM_EntryTest/300 / BM_PrescribedCallsFloor/300", "BM_EntryTest/300", "BM_PrescribedCallsFloor/300", 1.2),
    ("BM_LoadSettings/1000 / BM_NlohmannRead/1000", "BM_LoadSettings/1000", "BM_NlohmannRead/1000", 1.1),
    ("BM_LoadSettings/100000 / BM_NlohmannRead/100000", "BM_LoadSettings/100000", "BM_NlohmannRead/100000", 1.1),
]
DEFAULT_FILTER = ("^BM_(ForwarderFloor|Bypass|EntryTest/(40|100|300)|PrescribedCallsFloor/(40|100|300)|"
                  "LoadSettings/(1000|100000)|NlohmannRead/(1000|100000))$")


def run_once(binary, core, flt, min_time):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = ["taskset", "-c", str(core), binary, f"--benchmark_filter={flt}",
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                   "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={min_time}"]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        report = json.load(out)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    return {b["run_name"]: b["real_time"] * scale[b["time_unit"]] for b in report["benchmarks"]
            if b.get("run_type") == "iteration"}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--core", type=int, default=2)
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--filter", default=DEFAULT_FILTER)
    parser.add_argument("--min-time", default="0.2")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("builds", nargs="+", metavar="NAME=BINARY")
    args = parser.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    for name, binary in builds:
        if not os.access(binary, os.X_OK):
            sys.exit(f"compare: no benchmark at {binary} for {name}")
    rng = random.Random(args.seed)
    times = {name: {} for name, _ in builds}
    for repetition in range(args.repetitions):
        order = builds[:]
        rng.shuffle(order)
        for name, binary in order:
            for bench, ns in run_once(binary, args.core, args.filter, args.min_time).items():
                times[name].setdefault(bench, []).append(ns)
        print(f"repetition {repetition + 1} of {args.repetitions}: {', '.join(n for n, _ in order)}", file=sys.stderr)
    medians = {name: {bench: statistics.median(v) for bench, v in runs.items()} for name, runs in times.items()}

    names = [name for name, _ in builds]
    width = max(len(r[0]) for r in RATIOS)
    print(f"medians of {args.repetitions} interleaved repetitions, taskset -c {args.core}")
    print(f"{'benchmark (ns)':<{width}}  " + "  ".join(f"{n:>12}" for n in names))
    for bench in sorted({b for m in medians.values() for b in m}):
        print(f"{bench:<{width}}  " + "  ".join(f"{medians[n].get(bench, float('nan')):>12.1f}" for n in names))
    print()
    print(f"{'ratio':<{width}}  " + "  ".join(f"{n:>12}" for n in names) + "  goal")
    for label, a, b, goal in RATIOS:
        row = []
        for n in names:
            x, y = medians[n].get(a), medians[n].get(b)
            row.append(f"{x / y:>12.2f}" if x and y else f"{'-':>12}")
        print(f"{label:<{width}}  " + "  ".join(row) + f"  <= {goal}")


if __name__ == "__main__":
    main()
