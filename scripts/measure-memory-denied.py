#!/usr/bin/env python3
"""Measures how the local service answers while the room that it keeps for memory denied is spent.

    scripts/measure-memory-denied.py [build/bin/mattecraft-service] [--runs N] [--below MIB]

Busy: 60 guests, each with a grant and a connection, then the service's address space held to what it maps less
16 MiB while they send 1,000 signed uploads of 1 MB, the first on that connection and the rest each on a new one, with
a small login beside each tenth; how each was answered (None: no reply within 2 s), and whether the service is still
alive and answers once the bound is lifted. Little free: the address space held to what the service maps
less 16 MiB, so that once its room is given back less than the room is free; five rounds of 120 small requests, and
how many of them were answered at all, and how, after 32 logins of 1 MB, whose bodies spend the room. --below holds
both that many MiB below what the service maps, in place of 16. Each run in a new service, started in an address space of 4 GB, whose folder is removed after.
"""

import importlib.util
import os
import resource
import signal
import sys
import tempfile
import threading
import time
from email.utils import formatdate

spec = importlib.util.spec_from_file_location(
    "intake", os.path.join(os.path.dirname(os.path.abspath(__file__)), "measure-service-intake.py"))
intake = importlib.util.module_from_spec(spec)
spec.loader.exec_module(intake)

MIB = 1 << 20
CLIENTS = 60
UPLOADS = 1000
# How far below what the service maps its address space is held.
BELOW = 16 * MIB


def mapped(service):
    with open(f"/proc/{service.process.pid}/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize:"))


def bound(service, limit):
    resource.prlimit(service.process.pid, resource.RLIMIT_AS, (limit, resource.RLIM_INFINITY))


def request(service, method, path, body=b"", headers=(), timeout=10):
    try:
        return intake.call(service, method, path, body, headers, timeout=timeout)[0]
    except OSError:
        return None


def tally(statuses):
    return ", ".join(f"{status}: {count}" for status, count in sorted(intake.counted(statuses).items(),
                                                                      key=lambda item: str(item[0])))


def alive(service):
    """Whether it still runs and answers a small request within 10 s once memory is there; else how it ended."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if service.process.poll() is not None:
            break
        if request(service, "GET", "/base/support/location", timeout=2) == 200:
            return "alive, answering"
        time.sleep(0.2)
    code = service.process.poll()
    if code is None:
        return "alive, but no answer within 10 s"
    return f"ended by {signal.Signals(-code).name}" if code < 0 else f"ended with {code}"


def bounded_from_start(program, limit=4_000_000_000):
    """A program that starts the service in an address space bounded from its start, as a container's is: it keeps
    no range of addresses for its large blocks then, which a bound set later would not count."""
    wrapper = tempfile.NamedTemporaryFile("w", suffix=".sh", delete=False)
    with wrapper:
        wrapper.write(f'#!/bin/sh\nexec prlimit --as={limit}:unlimited "{os.path.abspath(program)}" "$@"\n')
    os.chmod(wrapper.name, 0o755)
    return wrapper.name


def upload(service, grant, body, connection=None, timeout=10):
    """The status of a signed upload, on `connection` if given, else on a new one."""
    _, credential, path = grant
    try:
        connection = connection or service.connect(timeout)
        connection.settimeout(timeout)
        headers = intake.signed_headers(credential, path, formatdate(usegmt=True))
        connection.sendall(intake.head("PUT", path, len(body), headers) + body)
    except OSError:
        if not connection:
            return None
    return intake.read_reply(connection)[0]


def busy(service):
    grants = intake.in_parallel(lambda index: intake.guest_grant(service, f"denied-{index}"), list(range(CLIENTS)),
                                16)
    body = os.urandom(1_000_000)
    login = b'{"type": 27, "device_hash": "busy"}'
    # Connected while memory is there, so that each client's first request meets its denial whatever the listener does.
    connections = intake.in_parallel(lambda _: service.connect(10), list(range(CLIENTS)), 16)
    uploads, logins = [], []
    cursor = iter(range(CLIENTS, UPLOADS))
    lock = threading.Lock()

    def client(index):
        status = upload(service, grants[index], body, connections[index], timeout=2)
        while True:
            with lock:
                uploads.append(status)
                index = next(cursor, None)
            if index is None:
                return
            if index % 10 == 0:
                status = request(service, "POST", "/base/passport/v1/api/login", login,
                                 [("Content-Type", "application/json")], timeout=2)
                with lock:
                    logins.append(status)
            status = upload(service, grants[index % CLIENTS], body, timeout=2)

    bound(service, mapped(service) - BELOW)
    threads = [threading.Thread(target=client, args=(index,)) for index in range(CLIENTS)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if service.process.poll() is None:
        bound(service, resource.RLIM_INFINITY)
    print(f"busy: {UPLOADS} uploads of 1 MB from {CLIENTS} guests: {tally(uploads)}; {len(logins)} logins: "
          f"{tally(logins)}; then {alive(service)}", flush=True)


def little_free(service, rounds=5, count=120):
    # Less than the room is free once it is given back, which the first allocations past the bound do.
    bound(service, mapped(service) - BELOW)
    # Bodies read into memory, which the bound denies: the room is given back, and then less than it is free.
    body = b" " * 1_000_000
    spending = intake.in_parallel(lambda _: request(service, "POST", "/base/passport/v1/api/login", body,
                                                    [("Content-Type", "application/json")], timeout=2),
                                  list(range(32)), 32)
    statuses = []
    for _ in range(rounds):
        statuses += intake.in_parallel(lambda _: request(service, "GET", "/base/support/location", timeout=2),
                                       list(range(count)), 32)
    answered = sum(status is not None for status in statuses)
    print(f"little free: 32 logins of 1 MB first: {tally(spending)}; then {answered} of {len(statuses)} small "
          f"requests answered ({tally(statuses)}); then "
          f"{alive(service) if service.process.poll() is not None else 'alive'}", flush=True)


def main():
    arguments = sys.argv[1:]
    runs = 3
    if "--runs" in arguments:
        at = arguments.index("--runs")
        runs = int(arguments[at + 1])
        del arguments[at:at + 2]
    global BELOW
    if "--below" in arguments:
        at = arguments.index("--below")
        BELOW = int(arguments[at + 1]) * MIB
        del arguments[at:at + 2]
    program = arguments[0] if arguments else "build/bin/mattecraft-service"
    for run in range(1, runs + 1):
        print(f"run {run}, load average {os.getloadavg()[0]:.1f}", flush=True)
        for measure in (busy, little_free):
            wrapper = bounded_from_start(program)
            try:
                service = intake.Service(wrapper)
            finally:
                os.unlink(wrapper)
            try:
                measure(service)
            finally:
                if service.process.poll() is None:
                    service.stop()
                else:
                    service.process.wait()
                    intake.shutil.rmtree(service.folder, ignore_errors=True)


if __name__ == "__main__":
    main()
