#!/usr/bin/env python3
"""Runs mattecraft-load against two builds of the service in alternating pairs, and prints each run's whole
cut-outs, their times and the service's memory, with the ratio of the second build's tasks to the first's in each
pair, and of their tasks for each second of the service's processor time, which takes out the share of the cores
that other work took: side by side on a shared machine, where load comes and goes.

    scripts/compare-services.py [--pairs N] [--cores LIST] [--load PROGRAM] FIRST SECOND -- LOAD_OPTIONS...

FIRST and SECOND are service programs. With --cores the driver and the service run on those cores alone. For
example, 16 clients for 45 s on five cores, then the service's memory for a minute:

    scripts/compare-services.py --cores 10-14 ../old/build/bin/mattecraft-service build/bin/mattecraft-service \\
        -- --seconds 45 --watch 60
"""

import re
import statistics
import subprocess
import sys

from comparing import on_cores, take_options


def parse(arguments):
    services = []
    options, rest = take_options(arguments, {"--pairs": int, "--cores": str, "--load": str}, (), services.append)
    if len(services) != 2:
        sys.exit(__doc__)
    load = options.get("--load", "build/bin/mattecraft-load")
    return options.get("--pairs", 4), options.get("--cores"), load, services, rest


def load_average():
    with open("/proc/loadavg") as averages:
        return averages.read().split()[0]


def run(load, service, cores, options):
    command = on_cores(cores, [load, "--service", service, *options])
    output = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    done = re.search(r"clients: (\d+) done, (\d+) failed(?:; whole task p50 ([\d.]+) s, p99 ([\d.]+) s)?", output)
    idle = re.search(r"pid \d+, (\d+) MB", output)
    peak = re.search(r"peak memory (\d+) MB", output)
    later = re.findall(r"(\d+) s later: (\d+) MB", output)
    processor = re.search(r"its processor time ([\d.]+) s", output)
    return {
        "done": int(done[1]),
        "failed": int(done[2]),
        "p50": done[3],
        "p99": done[4],
        "idle": int(idle[1]),
        "peak": int(peak[1]),
        "last": f"{later[-1][1]} MB {later[-1][0]} s after" if later else "",
        "processor": float(processor[1]),
    }


def describe(result):
    text = f"{result['done']} ({result['failed']} failed), p50 {result['p50']} s, p99 {result['p99']} s"
    text += f", {result['done'] / result['processor']:.2f} a processor-second"
    text += f", idle {result['idle']} MB, peak {result['peak']} MB"
    return text + (f", {result['last']}" if result["last"] else "")


def main():
    pairs, cores, load, (first, second), options = parse(sys.argv[1:])
    ratios, rates = [], []
    for number in range(1, pairs + 1):
        results = []
        for service in (first, second):
            average = load_average()
            result = run(load, service, cores, options)
            print(f"pair {number}, {service}: load average {average}: {describe(result)}", flush=True)
            results.append(result)
        ratios.append(results[1]["done"] / max(1, results[0]["done"]))
        rates.append((results[1]["done"] / results[1]["processor"]) / (results[0]["done"] / results[0]["processor"]))
        print(f"pair {number}: ratio {ratios[-1]:.2f}, per processor-second {rates[-1]:.2f}", flush=True)
    print(f"ratios {' '.join(f'{ratio:.2f}' for ratio in ratios)}; median {statistics.median(ratios):.2f}")
    print(f"per processor-second {' '.join(f'{rate:.2f}' for rate in rates)}; median {statistics.median(rates):.2f}")


if __name__ == "__main__":
    main()
