#!/usr/bin/env python3
"""Measures how the local service answers beside registrations, whose passwords it hashes.

    scripts/measure-registrations.py [--rounds N] [--seconds S] [--connections C] PROGRAM [PROGRAM ...]

For each program in turn, and again for each round (so that builds alternate on a shared machine), it starts the
service in a temporary folder and measures: the accounts made a second by one connection that registers one account
after another; then the same by C connections at once (48 unless told), beside one client that asks for a small page
(GET /base/support/location) one request after another, each on a connection of its own, and gives up on one after
10 s. It prints the accounts a second of one and of C connections, and the small requests' median, 90th percentile,
longest wait and how many were lost (no reply within 10 s). Each phase lasts S seconds (20 unless told). Everything
goes to 127.0.0.1, and the folder, with every account made, is removed at the end.
"""

import json
import multiprocessing
import os
import shutil
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SMALL_TIMEOUT = 10
# The load's connections are spread over processes, so that the client's own locks do not slow the small requests.
PROCESSES = 4


class Service:
    def __init__(self, program):
        self.folder = tempfile.mkdtemp(prefix="registrations-")
        self.process = subprocess.Popen([program, "--data", self.folder], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on https://" not in line:
            self.stop()
            sys.exit(f"{program} did not start: {line}")
        host, port = line.split("https://")[1].strip().split(":")
        self.address = (host, int(port), os.path.join(self.folder, "certificate.pem"))

    def stop(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def call(address, method, path, body=None, timeout=60):
    """One request on a connection of its own; its HTTP status and body, or None for both if none came in time."""
    host, port, certificate = address
    context = ssl.create_default_context(cafile=certificate)
    data = json.dumps(body).encode() if body is not None else b""
    head = (f"{method} {path} HTTP/1.1\r\nHost: {host}\r\nConnection: close\r\nContent-Type: application/json\r\n"
            f"Content-Length: {len(data)}\r\n\r\n").encode()
    reply = bytearray()
    try:
        with socket.create_connection((host, port), timeout=timeout) as raw:
            with context.wrap_socket(raw, server_hostname=host) as connection:
                connection.sendall(head + data)
                while chunk := connection.recv(65536):
                    reply += chunk
    except (OSError, ssl.SSLError):
        pass
    if not reply.startswith(b"HTTP/"):
        return None, None
    return int(reply.split(b" ", 2)[1]), bytes(reply).partition(b"\r\n\r\n")[2]


def register(address, number):
    body = {"telephone": number, "country_code": "+86", "password": "secret1", "password_confirm": "secret1"}
    status, reply = call(address, "POST", "/base/passport/v1/api/register", body)
    try:
        return status == 200 and json.loads(reply)["status"] == 200
    except (ValueError, KeyError, TypeError):
        return False


def count_on_threads(connections, deadline, succeeds, total):
    """Runs `succeeds(index, serial)` on `connections` threads, serial by serial, until `deadline`; adds how many
    succeeded to the shared `total`."""
    counts = [0] * connections

    def loop(index):
        serial = 0
        while time.time() < deadline:
            counts[index] += bool(succeeds(index, serial))
            serial += 1

    threads = [threading.Thread(target=loop, args=(index,)) for index in range(connections)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    with total.get_lock():
        total.value += sum(counts)


def registering(address, first, connections, deadline, made):
    """Registers on `connections` threads until `deadline`, numbering accounts from `first`; adds the count to `made`."""
    count_on_threads(connections, deadline,
                     lambda index, serial: register(address, f"13{first + index:04d}{serial:05d}"), made)


def accounts_a_second(address, connections, seconds, first):
    """Accounts made a second by `connections` at once, and the small requests' waits meanwhile when there are many."""
    made = multiprocessing.Value("i", 0)
    start = time.time()
    deadline = start + seconds
    shares = [connections // PROCESSES + (1 if index < connections % PROCESSES else 0) for index in range(PROCESSES)]
    workers, offset = [], first
    for share in filter(None, shares):
        workers.append(multiprocessing.Process(target=registering, args=(address, offset, share, deadline, made)))
        offset += share
    for worker in workers:
        worker.start()
    waits, lost = small_requests(address, seconds, deadline) if connections > 1 else ([], 0)
    for worker in workers:
        worker.join()
    return made.value / (time.time() - start), waits, lost


def small_requests(address, seconds, deadline):
    """Asks for a small page, one request after another, until `deadline`, once the load of `seconds` has begun; the
    waits of those answered, and how many were lost."""
    waits, lost = [], 0
    time.sleep(min(2, seconds / 4))
    while time.time() < deadline:
        begun = time.monotonic()
        status, _ = call(address, "GET", "/base/support/location", timeout=SMALL_TIMEOUT)
        if status == 200:
            waits.append(time.monotonic() - begun)
        else:
            lost += 1
        time.sleep(0.1)
    return waits, lost


def waits_text(waits, lost):
    """The columns of the small requests: median, 90th percentile, longest wait, and those lost."""
    median = statistics.median(waits) if waits else float("nan")
    return (f"{median:>9.2f} {percentile(waits, 0.9):>7.2f} {max(waits, default=float('nan')):>7.2f} "
            f"{lost:>4} of {len(waits) + lost:<3}")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))] if ordered else float("nan")


def options_and_programs(arguments, options, usage):
    """The numbers given for `options`, which holds their defaults, and the programs named; `usage` where none is."""
    programs = []
    while arguments:
        argument = arguments.pop(0)
        if argument in options:
            options[argument] = int(arguments.pop(0))
        else:
            programs.append(argument)
    if not programs:
        sys.exit(usage)
    return options, programs


def main(arguments):
    options, programs = options_and_programs(arguments, {"--rounds": 2, "--seconds": 20, "--connections": 48}, __doc__)
    seconds, many = options["--seconds"], options["--connections"]
    print(f"{'program':40} {'round':>5} {'1 conn/s':>9} {f'{many} conn/s':>9} {'ratio':>6} "
          f"{'median s':>9} {'p90 s':>7} {'max s':>7} {'lost':>9}")
    for round_number in range(1, options["--rounds"] + 1):
        for program in programs:
            service = Service(program)
            try:
                one, _, _ = accounts_a_second(service.address, 1, seconds, 0)
                crowd, waits, lost = accounts_a_second(service.address, many, seconds, 100)
            finally:
                service.stop()
            print(f"{program:40} {round_number:>5} {one:>9.1f} {crowd:>9.1f} {crowd / one:>6.2f} "
                  f"{waits_text(waits, lost)}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
