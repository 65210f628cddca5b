#!/usr/bin/env python3
"""Runs builds of mattecraft-bench in turn, round after round, and prints each row's median time in each, with its
ratio to the first build's: side by side on a shared machine, where load comes and goes.

    scripts/compare-bench.py [--rounds N] [--cores LIST] [--cpu] [--each] BUILD... -- BENCH_OPTIONS...

With --cpu it compares the main thread's processor time in place of the wall clock's: for rows that run on one
thread, it leaves out the time that other processes took the core, and keeps the page faults.

With --each it also prints each round's ratios to the first build, and their range beside the medians: the spread
shows what a difference of a few percent is worth. Naming the first build twice (kept=..., kept2=... with the same
program and settings) gives the spread of a build against itself.

A BUILD is NAME=PROGRAM, optionally followed by environment settings and options of its own:
NAME=PROGRAM,VARIABLE=VALUE,--size=4000,...
For example, the build before a change, the same with glibc keeping its pages, and the build after it:

    scripts/compare-bench.py --cores 7 before=/tmp/before/bin/mattecraft-bench \\
        kept=/tmp/before/bin/mattecraft-bench,GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=1073741824 \\
        after=build/bin/mattecraft-bench -- --size 4000 --benchmark_filter='^(copyPicture|mergeMask)/'
"""

import json
import os
import statistics
import subprocess
import sys

from comparing import on_cores, take_options


def parse(arguments):
    builds = []

    def add_build(argument):
        if "=" not in argument:
            sys.exit(f"Unknown argument {argument}\n{__doc__}")
        name, _, rest = argument.partition("=")
        program, *settings = rest.split(",")
        own = [setting for setting in settings if setting.startswith("--")]
        environment = dict(setting.split("=", 1) for setting in settings if not setting.startswith("--"))
        builds.append((name, [program, *own], environment))

    options, rest = take_options(arguments, {"--rounds": int, "--cores": str}, ("--cpu", "--each"), add_build)
    if not builds:
        sys.exit(__doc__)
    clock = "cpu_time" if "--cpu" in options else "real_time"
    return options.get("--rounds", 3), options.get("--cores"), builds, clock, "--each" in options, rest


def run(program, settings, cores, clock, options):
    command = on_cores(cores, [*program, *options, "--benchmark_format=json"])
    result = subprocess.run(command, env={**os.environ, **settings}, capture_output=True, text=True, check=True)
    report = json.loads(result.stdout)
    return report["context"].get("load_avg", []), {
        row["name"]: row[clock] for row in report["benchmarks"] if row.get("run_type") == "iteration"
    }


def main():
    rounds, cores, builds, clock, each, options = parse(sys.argv[1:])
    times = {name: {} for name, _, _ in builds}
    first = builds[0][0]
    for number in range(1, rounds + 1):
        # Each round begins with the next build, so that none is always the first after a pause or a rise in load.
        turn = (number - 1) % len(builds)
        for name, program, settings in builds[turn:] + builds[:turn]:
            load, rows = run(program, settings, cores, clock, options)
            print(f"round {number}, {name}: load average {' '.join(f'{value:.1f}' for value in load)}", flush=True)
            for row, time in rows.items():
                times[name].setdefault(row, []).append(time)
        if each:
            print(f"round {number}, ratios to {first}: " + ", ".join(
                f"{row} " + " ".join(f"{ratio:.2f}" for ratio in ratios_in_round(times, builds, row, -1))
                for row in times[first]), flush=True)
    spread = " | each round's ratios" if each else ""
    print("\nrow | " + " | ".join(f"{name} (ms, median of {rounds})" for name, _, _ in builds) + " | ratios to " + first
          + spread)
    for row, base in times[first].items():
        medians = [statistics.median(times[name].get(row, [float("nan")])) for name, _, _ in builds]
        ratios = " ".join(f"{median / statistics.median(base):.2f}" for median in medians[1:])
        ranges = ""
        if each:
            rounds_ratios = [ratios_in_round(times, builds, row, number) for number in range(len(base))]
            ranges = " | " + " ".join(f"{min(column):.2f} to {max(column):.2f}" for column in zip(*rounds_ratios))
        print(f"{row} | " + " | ".join(f"{median:.3g}" for median in medians) + f" | {ratios}{ranges}")


def ratios_in_round(times, builds, row, number):
    """Each build's time for the row in one round over the first build's in the same round."""
    base = times[builds[0][0]][row][number]
    return [times[name][row][number] / base if row in times[name] else float("nan") for name, _, _ in builds[1:]]


if __name__ == "__main__":
    main()
