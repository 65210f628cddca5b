#!/usr/bin/env python3
"""The local service when the system denies it memory: a request or a task that cannot have it ends alone, with a
reply that says the service is busy, and the service goes on, answers once memory is there again, and stops at once
when asked. Its address space is bounded, as `prlimit --as` or a container would bound it.

    memory-denied-test.py BUILD_BIN_FOLDER SAMPLES_FOLDER

Exits 77, which CTest counts as skipped, under a sanitizer, whose shadow memory needs terabytes of addresses."""

import concurrent.futures
import os
import re
import resource
import select
import signal
import ssl
import socket
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20
GB = 1_000_000_000
failures = []


def fail(text):
    print("FAILED:", text, file=sys.stderr, flush=True)
    failures.append(text)


class Service:
    """The service in a folder of its own, its address space bounded to `limit` bytes if given."""

    def __init__(self, program, limit=None):
        self.folder = tempfile.mkdtemp(prefix="memory-denied-")
        bound = ["prlimit", f"--as={limit}"] if limit else []
        self.process = subprocess.Popen(bound + [program, "--data", self.folder], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        # A service that neither listens nor ends is a failure of its own, not a test that hangs.
        ready, _, _ = select.select([self.process.stdout], [], [], 20)
        self.line = self.process.stdout.readline() if ready else ""
        self.url = self.line.partition("listening on ")[2].strip()
        if self.url:
            host, port = self.url.removeprefix("https://").split(":")
            self.address = (host, int(port))
            self.context = ssl.create_default_context(cafile=os.path.join(self.folder, "certificate.pem"))

    def mapped(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize:"))

    def bound_to(self, limit):
        resource.prlimit(self.process.pid, resource.RLIMIT_AS, (limit, resource.RLIM_INFINITY))

    def get(self, path="/base/support/location", timeout=10):
        """The reply's status, or None where the connection ended without one."""
        return self.ask(f"GET {path} HTTP/1.1\r\nHost: {self.address[0]}\r\n\r\n".encode(), timeout)

    def post_login(self, body, timeout=10):
        head = (f"POST /base/passport/v1/api/login HTTP/1.1\r\nHost: {self.address[0]}\r\n"
                f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n\r\n")
        return self.ask(head.encode() + body, timeout)

    def ask(self, request, timeout):
        try:
            with socket.create_connection(self.address, timeout=timeout) as raw:
                with self.context.wrap_socket(raw, server_hostname=self.address[0]) as connection:
                    connection.sendall(request)
                    head = connection.recv(4096).decode("latin-1")
        except (OSError, ssl.SSLError):
            return None
        found = re.match(r"HTTP/1\.1 (\d+)", head)
        return int(found[1]) if found else None

    def stop(self, within):
        """Sends SIGTERM, and says how long the service took to end, or None past `within` seconds (then kills it)."""
        start = time.monotonic()
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(within)
            return time.monotonic() - start
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None
        finally:
            subprocess.run(["rm", "-rf", self.folder])


def answered_again(service):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if service.get() == 200:
            return True
        time.sleep(0.2)
    return False


def squeezed(program):
    """Held to what it maps and 1 MiB more while connections arrive, five times over."""
    service = Service(program)
    if not service.url:
        return fail(f"the service did not start: {service.line}")
    statuses = {}
    with concurrent.futures.ThreadPoolExecutor(32) as pool:
        for round in range(1, 6):
            service.bound_to(service.mapped() + MIB)
            for status in pool.map(lambda _: service.get(timeout=2), range(128)):
                statuses[status] = statuses.get(status, 0) + 1
            service.bound_to(resource.RLIM_INFINITY)
            if service.process.poll() is not None:
                _, errors = service.process.communicate()
                return fail(f"round {round}: the service ended ({service.process.returncode}): {errors[-2000:]}")
            if not answered_again(service):
                fail(f"round {round}: no answer once memory was there again")
    print(f"held to what it mapped and 1 MiB: replies {statuses}")
    refused = {status: count for status, count in statuses.items() if status not in (None, 200, 503)}
    if refused:
        fail(f"replies other than 200 or busy: {refused}")
    if service.stop(within=10) is None:
        fail("the squeezed service did not stop within 10 s of SIGTERM")


def little_free(program):
    """Held to what it maps less 16 MiB, so that once its room is given back less than the room is free: a new client
    is still answered, busy, and served again once memory is there."""
    service = Service(program, f"{4 * GB}:unlimited")
    if not service.url:
        return fail(f"the service did not start: {service.line}")
    service.bound_to(service.mapped() - 16 * MIB)
    # Bodies read into memory, which the bound denies.
    with concurrent.futures.ThreadPoolExecutor(32) as pool:
        list(pool.map(lambda _: service.post_login(b" " * 1_000_000), range(32)))
        statuses = list(pool.map(lambda _: service.get(timeout=5), range(64)))
    service.bound_to(resource.RLIM_INFINITY)
    print(f"held below what it mapped: replies {dict((status, statuses.count(status)) for status in set(statuses))}")
    if any(status not in (200, 503) for status in statuses):
        fail(f"with little free, clients were not answered: {statuses}")
    if not answered_again(service):
        fail("with little free, no answer once memory was there again")
    if service.stop(within=10) is None:
        fail("the service held below what it mapped did not stop within 10 s of SIGTERM")


def load_within(bin_folder, limit, options):
    """What the load driver says of its tasks, with the service under an address space of `limit` bytes."""
    with tempfile.NamedTemporaryFile("w", suffix=".sh", delete=False) as wrapper:
        wrapper.write(f'#!/bin/sh\nexec prlimit --as={limit} "{bin_folder}/mattecraft-service" "$@"\n')
    os.chmod(wrapper.name, 0o755)
    try:
        output = subprocess.run([f"{bin_folder}/mattecraft-load", "--service", wrapper.name, *options],
                                capture_output=True, text=True, timeout=240).stdout
    finally:
        os.unlink(wrapper.name)
    print(f"under {limit / GB:g} GB: {output.strip()}")
    return output


def cut_outs_within(bin_folder, samples, limit):
    """Two 12-megapixel cut-outs, one after the other."""
    output = load_within(bin_folder, limit, ["--clients", "1", "--tasks", "2", "--picture",
                                             f"{samples}/portrait.jpg@4000x3000"])
    if "clients: 2 done, 0 failed" not in output:
        fail(f"the 12-megapixel cut-outs under {limit / GB:g} GB: {output}")


def task_denied_within(bin_folder, samples, limit):
    """A 64-megapixel cut-out that the memory cannot hold is refused as busy, and a 12-megapixel one after it done."""
    output = load_within(bin_folder, limit, ["--backlog", "1", "--backlog-picture", f"{samples}/portrait.jpg@8000x8000",
                                             "--wait-backlog", "--clients", "1", "--tasks", "1", "--picture",
                                             f"{samples}/portrait.jpg@4000x3000"])
    if not re.search(r"backlog: 0 done, 1 failed\n\s+1 × state -1, busy\n", output):
        fail(f"the 64-megapixel cut-out under {limit / GB:g} GB: {output}")
    if "clients: 1 done, 0 failed" not in output:
        fail(f"the 12-megapixel cut-out after it: {output}")


def starts_or_says_why(program, limit):
    """Under `limit` bytes the service serves and stops at once, or ends at once saying that it lacks memory."""
    start = time.monotonic()
    service = Service(program, limit)
    if not service.url:
        try:
            _, errors = service.process.communicate(timeout=1)
        except subprocess.TimeoutExpired:
            service.stop(within=1)
            return fail(f"under {limit / GB:g} GB the service neither listened nor ended within 20 s")
        took = time.monotonic() - start
        print(f"under {limit / GB:g} GB: ended with {service.process.returncode} in {took:.1f} s: {errors.strip()}")
        if service.process.returncode <= 0 or "memory" not in errors or took > 5:
            fail(f"under {limit / GB:g} GB it ended with {service.process.returncode} in {took:.1f} s, saying: "
                 f"{errors[-2000:]}")
        subprocess.run(["rm", "-rf", service.folder])
        return
    status = service.get()
    took = service.stop(within=5)
    print(f"under {limit / GB:g} GB: listened, answered {status}, stopped in {took} s")
    if status != 200:
        fail(f"under {limit / GB:g} GB a small request got {status}")
    if took is None:
        fail(f"under {limit / GB:g} GB the service did not stop within 5 s of SIGTERM")


def main():
    bin_folder, samples = sys.argv[1:3]
    if len(sys.argv) > 3 and sys.argv[3]:
        print("Skipped: a sanitizer's shadow memory does not fit in a bounded address space")
        sys.exit(77)
    program = os.path.join(bin_folder, "mattecraft-service")
    squeezed(program)
    little_free(program)
    for limit in (GB // 2, GB, 2 * GB):
        starts_or_says_why(program, limit)
    cut_outs_within(bin_folder, samples, 2 * GB)
    task_denied_within(bin_folder, samples, GB)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
