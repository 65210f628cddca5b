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
import sys
import time

_found = importlib.util.spec_from_file_location(
    "registrations", os.path.join(os.path.dirname(os.path.abspath(__file__)), "measure-registrations.py"))
registrations = importlib.util.module_from_spec(_found)
_found.loader.exec_module(registrations)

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

    def asked(index, serial):
        name = NAMES[(first + index + serial) % len(NAMES)]
        status, body = registrations.call(address, "GET", f"/templates/{name}.zip")
        return status == 200 and body.startswith(b"PK")

    registrations.count_on_threads(connections, deadline, asked, served)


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
    waits, lost = registrations.small_requests(service.address, seconds, deadline)
    for worker in workers:
        worker.join()
    used = processor_seconds(service.process.pid) - used
    return served.value / (time.time() - start), used / max(1, served.value), waits, lost


def main(arguments):
    options, programs = registrations.options_and_programs(
        arguments, {"--rounds": 2, "--seconds": 20, "--connections": 480}, __doc__)
    print(f"{'program':40} {'round':>5} {'zips/s':>8} {'ms each':>8} {'median s':>9} {'p90 s':>7} {'max s':>7} "
          f"{'lost':>9}")
    for round_number in range(1, options["--rounds"] + 1):
        for program in programs:
            service = registrations.Service(program)
            try:
                rate, each, waits, lost = measure(service, options["--connections"], options["--seconds"])
            finally:
                service.stop()
            print(f"{program:40} {round_number:>5} {rate:>8.1f} {each * 1000:>8.2f} "
                  f"{registrations.waits_text(waits, lost)}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
