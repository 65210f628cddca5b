#!/usr/bin/env python3
"""Runs mattecraft-load against two builds of the service in alternating pairs, and prints each run's whole
cut-outs, their times and the service's memory, with the ratio of the second build's tasks to the first's in each
pair, and of their tasks for each second of the service's processor time, which takes out the share of the cores
that other work took: side by side on a shared machine, where load comes and goes.

    scripts/compare-services.py [--pairs N] [--cores LIST] [--load PROGRAM] [--port N] FIRST SECOND \\
        -- LOAD_OPTIONS...

FIRST and SECOND are service programs. With --cores the driver and the service run on those cores alone. For
example, 16 clients for 45 s on five cores, then the service's memory for a minute:

    scripts/compare-services.py --cores 10-14 ../old/build/bin/mattecraft-service build/bin/mattecraft-service \\
        -- --seconds 45 --watch 60

A mixed load (--kind cutout:14,clarity:2) is counted as a whole, and each kind is shown apart. A run whose service
cannot listen on its port, which another socket holds, says so with the service's message and is run again on
another free port; --port gives each run's first, else the service chooses. Any other failure ends the comparison
with what the load and the service said.
"""

import re
import socket
import statistics
import subprocess
import sys

from comparing import on_cores, take_options


def parse(arguments):
    services = []
    options, rest = take_options(
        arguments, {"--pairs": int, "--cores": str, "--load": str, "--port": int}, (), services.append
    )
    if len(services) != 2:
        sys.exit(__doc__)
    load = options.get("--load", "build/bin/mattecraft-load")
    return options.get("--pairs", 4), options.get("--cores"), load, options.get("--port", 0), services, rest


def load_average():
    with open("/proc/loadavg") as averages:
        return averages.read().split()[0]


# Runs again on another port, as often as this, when a run's service finds its port taken.
PORT_ATTEMPTS = 5


class RunFailed(Exception):
    pass


def free_port():
    """A port that no socket on the loopback holds now. Binding without SO_REUSEADDR, unlike the service, passes over
    the ports of connections too, so the service is unlikely to meet one there."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def run_once(load, service, cores, options, port):
    command = on_cores(cores, [load, "--service", service, *(["--port", str(port)] if port else []), *options])
    finished = subprocess.run(command, capture_output=True, text=True)
    if finished.returncode != 0:
        raise RunFailed(f"{' '.join(command)} ended with {finished.returncode}:\n{finished.stderr}{finished.stdout}")
    return finished.stdout


def run(load, service, cores, options, port):
    """The run's tallies, once its service could listen."""
    for attempt in range(1, PORT_ATTEMPTS + 1):
        try:
            return read(run_once(load, service, cores, options, port))
        except RunFailed as failure:
            refusal = re.search(r"^Cannot listen on port.*$", str(failure), re.MULTILINE)
            if not refusal or attempt == PORT_ATTEMPTS:
                raise
            port = free_port()
            print(f"  {service}: \"{refusal[0]}\", as another socket holds it; again on port {port}", flush=True)


def read(output):
    """The tally of each kind of task, "" for a load of one kind, and the service's memory and processor time."""
    kinds = {}
    for kind, done, failed, p50, p99 in re.findall(
        r"^clients(?:, (\w+))?: (\d+) done, (\d+) failed(?:; whole task p50 ([\d.]+) s, p99 ([\d.]+) s)?",
        output,
        re.MULTILINE,
    ):
        kinds[kind] = {"done": int(done), "failed": int(failed), "p50": p50 or "-", "p99": p99 or "-"}
    if not kinds:
        raise RunFailed(f"the load printed no tally:\n{output}")
    idle = re.search(r"pid \d+, (\d+) MB", output)
    peak = re.search(r"peak memory (\d+) MB", output)
    later = re.findall(r"(\d+) s later: (\d+) MB", output)
    processor = re.search(r"its processor time ([\d.]+) s", output)
    return {
        "kinds": kinds,
        "done": sum(kind["done"] for kind in kinds.values()),
        "failed": sum(kind["failed"] for kind in kinds.values()),
        "idle": int(idle[1]),
        "peak": int(peak[1]),
        "last": f"{later[-1][1]} MB {later[-1][0]} s after" if later else "",
        "processor": float(processor[1]),
    }


def describe(result):
    tallies = [
        (f"{name} " if name else "")
        + f"{kind['done']} ({kind['failed']} failed), p50 {kind['p50']} s, p99 {kind['p99']} s"
        for name, kind in result["kinds"].items()
    ]
    text = "; ".join(tallies)
    if len(result["kinds"]) > 1:
        text = f"{result['done']} in all ({result['failed']} failed): {text}"
    text += f", {result['done'] / result['processor']:.2f} a processor-second"
    text += f", idle {result['idle']} MB, peak {result['peak']} MB"
    return text + (f", {result['last']}" if result["last"] else "")


def main():
    pairs, cores, load, port, (first, second), options = parse(sys.argv[1:])
    ratios, rates = [], []
    for number in range(1, pairs + 1):
        results = []
        for service in (first, second):
            average = load_average()
            try:
                result = run(load, service, cores, options, port)
            except RunFailed as failure:
                sys.exit(f"pair {number}, {service}: {failure}")
            print(f"pair {number}, {service}: load average {average}: {describe(result)}", flush=True)
            results.append(result)
        ratios.append(results[1]["done"] / max(1, results[0]["done"]))
        rates.append((results[1]["done"] / results[1]["processor"]) / (results[0]["done"] / results[0]["processor"]))
        kinds = results[0]["kinds"]
        each = ", ".join(
            f"{name} {results[1]['kinds'].get(name, {'done': 0})['done'] / max(1, kind['done']):.2f}"
            for name, kind in kinds.items()
        )
        print(
            f"pair {number}: ratio {ratios[-1]:.2f}" + (f" ({each})" if len(kinds) > 1 else "")
            + f", per processor-second {rates[-1]:.2f}",
            flush=True,
        )
    print(f"ratios {' '.join(f'{ratio:.2f}' for ratio in ratios)}; median {statistics.median(ratios):.2f}")
    print(f"per processor-second {' '.join(f'{rate:.2f}' for rate in rates)}; median {statistics.median(rates):.2f}")


if __name__ == "__main__":
    main()
