#!/usr/bin/env python3
"""Measures how the local service answers beside clients that ask for template packages, which need no account.

    scripts/measure-templates.py [--rounds N] [--seconds S] [--connections C] PROGRAM [PROGRAM ...]

For each program in turn, and again for each round (so that builds alternate on a shared machine), it starts the
service in a temporary folder, and C connections at once (480 unless told) ask for the twelve templates' packages
(GET /templates/<name>.zip), one after another, each on a connection of its own, for S seconds (20 unless told),
beside one client that asks for a small page (GET /base/support/location) as measure-registrations.py does. It prints
the packages served a second, the service's processor time for each, and the small requests' median, 90th percentile,
longest wait and how many were lost (no reply within 10 s). The folder is removed at the end.
"""

import importlib.util
import multiprocessing
import os
import statistics
import sys
import threading
import time

_spec = importlib.util.spec_from_file_location(
    "registrations", os.path.join(os.path.dirname(os.path.abspath(__file__)), "measure-registrations.py"))
registrations = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(registrations)

NAMES = ["sunset", "podium", "together", "mountains", "fresh", "party", "beach", "garden", "sale", "stars", "spotlight",
         "pastel"]


def processor_seconds(pid):
    """The user and system time that the process has taken so far."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def asking(address, first, connections, deadline, served):
    """Asks for packages on `connections` threads until `deadline`; adds those served whole to `served`."""
    # Below the small requests' client, so that the load's own clients, not the service, are what wait for a processor.
    os.nice(10)
    counts = [0] * connections

    def loop(index):
        serial = first + index
        while time.time() < deadline:
            status, body = registrations.call(address, "GET", f"/templates/{NAMES[serial % len(NAMES)]}.zip")
            serial += 1
            if status == 200 and body.startswith(b"PK"):
                counts[index] += 1

    threads = [threading.Thread(target=loop, args=(index,)) for index in range(connections)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    with served.get_lock():
        served.value += sum(counts)


def measure(service, connections, seconds):
    served = multiprocessing.Value("i", 0)
    processes = max(1, min(16, connections // 30))
    shares = [connections // processes + (1 if index < connections % processes else 0) for index in range(processes)]
    start = time.time()
    deadline = start + seconds
    used = processor_seconds(service.process.pid)
    workers, offset = [], 0
    for share in filter(None, shares):
        workers.append(multiprocessing.Process(target=asking, args=(service.address, offset, share, deadline, served)))
        offset += share
    for worker in workers:
        worker.start()
    waits, lost = [], 0
    time.sleep(min(2, seconds / 4))  # until the load has begun
    while time.time() < deadline:
        begun = time.monotonic()
        status, _ = registrations.call(service.address, "GET", "/base/support/location",
                                       timeout=registrations.SMALL_TIMEOUT)
        if status == 200:
            waits.append(time.monotonic() - begun)
        else:
            lost += 1
        time.sleep(0.1)
    for worker in workers:
        worker.join()
    used = processor_seconds(service.process.pid) - used
    return served.value / (time.time() - start), used / max(1, served.value), waits, lost


def main(arguments):
    options = {"--rounds": 2, "--seconds": 20, "--connections": 480}
    programs = []
    while arguments:
        argument = arguments.pop(0)
        if argument in options:
            options[argument] = int(arguments.pop(0))
        else:
            programs.append(argument)
    if not programs:
        sys.exit(__doc__)
    print(f"{'program':40} {'round':>5} {'zips/s':>8} {'ms each':>8} {'median s':>9} {'p90 s':>7} {'max s':>7} "
          f"{'lost':>9}")
    for round_number in range(1, options["--rounds"] + 1):
        for program in programs:
            service = registrations.Service(program)
            try:
                rate, each, waits, lost = measure(service, options["--connections"], options["--seconds"])
            finally:
                service.stop()
            median = statistics.median(waits) if waits else float("nan")
            print(f"{program:40} {round_number:>5} {rate:>8.1f} {each * 1000:>8.2f} {median:>9.2f} "
                  f"{registrations.percentile(waits, 0.9):>7.2f} {max(waits, default=float('nan')):>7.2f} "
                  f"{lost:>4} of {len(waits) + lost:<3}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
