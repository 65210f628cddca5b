#!/usr/bin/env python3
"""Measures what of an account outlives a reset of its password or its deletion, when requests come beside them.

    scripts/measure-credential-races.py [--rounds N] [--logins L] [--only NAME] PROGRAM [PROGRAM ...]

For each program in turn it starts the service in a temporary folder, and does N rounds (30 unless told) of each:

- resets: an account with a password; L connections (8 unless told) log in by it, one login after another, while
  the password is reset by code. Once the reset has answered 200 and every login under way has answered, it counts the
  tokens that those logins got and that are still valid (a login by token answers 200).
- deletions: the same, with the account deleted (by its password) in place of the reset; it counts the tokens still
  valid, and the storage grants that they are then given (200).
- grants: a storage grant taken before the deletion, and an upload with it after the deletion answered: stored (200).
- tasks: a cut-out of a 1600 x 1200 photo started, and the account deleted at once; once every task has ended, the
  rows of resources and tasks, and the stored files, that are left in the folder (all accounts are deleted by then).
- logins: the logins by password a second of L connections at once, for 10 s, with nothing beside them, for the
  cost of issuing a session in one transaction with its check.

With --only, it measures only that one of them (resets, deletions, grants, tasks or logins), for each program and
then again for each round. Everything goes to 127.0.0.1, and the folder, with every account made, is removed at the end.
"""

import base64
import email.utils
import hashlib
import hmac
import json
import os
import random
import shutil
import socket
import sqlite3
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

PASSPORT = "/base/passport/v1/api/"


class Service:
    def __init__(self, program):
        self.folder = tempfile.mkdtemp(prefix="credential-races-")
        self.process = subprocess.Popen([program, "--data", self.folder], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on https://" not in line:
            self.stop()
            sys.exit(f"{program} did not start: {line}")
        host, port = line.split("https://")[1].strip().split(":")
        self.address = (host, int(port))
        self.context = ssl.create_default_context(cafile=os.path.join(self.folder, "certificate.pem"))
        self.codes = {}
        self.printed = threading.Condition()
        threading.Thread(target=self.read_codes, daemon=True).start()

    def read_codes(self):
        """The service prints the codes that it would send."""
        for line in self.process.stdout:
            if line.startswith("verification code for "):
                address, code = line[len("verification code for "):].strip().split(": ")
                with self.printed:
                    self.codes[address] = code
                    self.printed.notify_all()

    def code(self, number, scene):
        with self.printed:
            self.codes.pop(number, None)
        status, reply = self.call("POST", PASSPORT + "captcha",
                                  {"telephone": number, "country_code": "+86", "scene": scene})
        if status != 200 or reply.get("status") != 200:
            sys.exit(f"No code for {number}: {status} {reply}")
        with self.printed:
            self.printed.wait_for(lambda: number in self.codes, timeout=10)
            return self.codes[number]

    def call(self, method, path, body=None, token=None, headers=(), raw=None):
        """One request on a connection of its own: the HTTP status and the JSON body, or None and {}."""
        host, port = self.address
        data = raw if raw is not None else (json.dumps(body).encode() if body is not None else b"")
        lines = [f"{method} {path} HTTP/1.1", f"Host: {host}", "Connection: close", f"Content-Length: {len(data)}"]
        if raw is None:
            lines.append("Content-Type: application/json")
        if token:
            lines.append(f"Authorization: Bearer {token}")
        lines += [f"{name}: {value}" for name, value in headers]
        reply = bytearray()
        try:
            with socket.create_connection((host, port), timeout=60) as plain:
                with self.context.wrap_socket(plain, server_hostname=host) as connection:
                    connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode() + data)
                    while chunk := connection.recv(65536):
                        reply += chunk
        except (OSError, ssl.SSLError):
            pass
        if not reply.startswith(b"HTTP/"):
            return None, {}
        try:
            return int(reply.split(b" ", 2)[1]), json.loads(bytes(reply).partition(b"\r\n\r\n")[2])
        except ValueError:
            return int(reply.split(b" ", 2)[1]), {}

    def ok(self, *arguments, **options):
        """The data of a reply that succeeded, else None."""
        status, reply = self.call(*arguments, **options)
        return reply.get("data", {}) if status == 200 and reply.get("status") == 200 else None

    def leftovers(self):
        """The rows of resources and tasks, and the stored files."""
        with sqlite3.connect(f"file:{self.folder}/service.sqlite3?mode=ro", uri=True) as database:
            rows = sum(database.execute(f"SELECT COUNT(*) FROM {table}").fetchone()[0] for table in ("resources", "tasks"))
        files = os.path.join(self.folder, "files")
        return rows, len(os.listdir(files)) if os.path.isdir(files) else 0

    def stop(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def register(service, number, password="secret1"):
    data = service.ok("POST", PASSPORT + "register",
                      {"telephone": number, "country_code": "+86", "password": password, "password_confirm": password})
    return data["user"]["user_id"], data["api_token"]


def log_in(service, number, password="secret1"):
    data = service.ok("POST", PASSPORT + "login", {"type": 2, "telephone": number, "password": password})
    return data["api_token"] if data else None


def is_valid(service, token):
    return service.ok("POST", PASSPORT + "login", {"type": 15, "api_token": token}) is not None


def grant(service, token):
    return service.ok("POST", "/app/glimmer/authorizations/oss", {"filename": ["a.png"]}, token=token)


def upload(service, given, content):
    path = "/" + given["bucket"] + "/" + given["objects"]["a.png"]
    credential = given["credential"]
    date = email.utils.formatdate(usegmt=True)
    callback = base64.b64encode(b'{"callbackBody": "x:filename=a.png"}').decode()
    oss = [("x-oss-callback", callback), ("x-oss-security-token", credential["security_token"])]
    text = "\n".join(["PUT", "", "image/png", date] + [f"{name}:{value}" for name, value in oss] + [path])
    signature = base64.b64encode(hmac.new(credential["access_key_secret"].encode(), text.encode(),
                                          hashlib.sha1).digest()).decode()
    headers = [("Date", date), ("Content-Type", "image/png"),
               ("Authorization", f"OSS {credential['access_key_id']}:{signature}")] + oss
    return service.ok("PUT", path, raw=content, headers=headers)


def photo(width=1600, height=1200):
    """A PNG of a light square on a dark ground, with a little noise, so that the cut-out has work to do."""
    noise = random.Random(1).randbytes(3 * width * height)
    dark = bytes(40 + (value & 15) for value in range(256))
    light = bytes(200 + (value & 15) for value in range(256))
    left, right = 3 * (width // 4), 3 * (3 * width // 4)
    rows = bytearray()
    for y in range(height):
        row = noise[3 * width * y:3 * width * (y + 1)]
        rows.append(0)
        if height // 4 < y < 3 * height // 4:
            rows += row[:left].translate(dark) + row[left:right].translate(light) + row[right:].translate(dark)
        else:
            rows += row.translate(dark)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows))) + \
        chunk(b"IEND", b"")


def beside_logins(service, number, logins, between):
    """Runs `between` while `logins` connections log in by the old password; returns its reply's data and the tokens
    that the logins got."""
    tokens, stop = [], threading.Event()

    def loop():
        while not stop.is_set():
            if token := log_in(service, number):
                tokens.append(token)

    threads = [threading.Thread(target=loop) for _ in range(logins)]
    for thread in threads:
        thread.start()
    time.sleep(0.1)  # until the logins are under way
    answer = between()
    stop.set()
    for thread in threads:
        thread.join()
    return answer, tokens


def measure_resets(service, rounds, logins, serial):
    valid = answered = got = 0
    for round_number in range(rounds):
        number = f"139{serial:04d}{round_number:04d}"
        register(service, number)

        def reset():
            code = service.code(number, "resetpwd")
            return service.ok("PUT", PASSPORT + "users/password",
                              {"telephone": number, "country_code": "+86", "password": "secret2", "captcha": code})

        answer, tokens = beside_logins(service, number, logins, reset)
        answered += answer is not None
        got += len(tokens)
        valid += sum(is_valid(service, token) for token in tokens)
    return f"resets answered {answered} of {rounds}; of {got} old-password tokens, still valid: {valid}"


def measure_deletions(service, rounds, logins, serial):
    valid = granted = answered = got = 0
    for round_number in range(rounds):
        number = f"137{serial:04d}{round_number:04d}"
        user, token = register(service, number)
        answer, tokens = beside_logins(
            service, number, logins,
            lambda: service.ok("DELETE", PASSPORT + f"users/{user}", {"password": "secret1"}, token=token))
        answered += answer is not None
        got += len(tokens)
        for each in tokens:
            valid += is_valid(service, each)
            granted += grant(service, each) is not None
    return (f"deletions answered {answered} of {rounds}; of {got} tokens, still valid: {valid}, "
            f"given a grant: {granted}")


def measure_grants(service, rounds, serial):
    stored = 0
    for round_number in range(rounds):
        user, token = register(service, f"136{serial:04d}{round_number:04d}")
        given = grant(service, token)
        service.ok("DELETE", PASSPORT + f"users/{user}", {"password": "secret1"}, token=token)
        stored += upload(service, given, b"pixels") is not None
    return f"uploads stored with a grant taken before the deletion: {stored} of {rounds}"


def measure_tasks(service, rounds, serial):
    picture = photo()
    before = service.leftovers()
    started = 0
    for round_number in range(rounds):
        user, token = register(service, f"135{serial:04d}{round_number:04d}")
        source = upload(service, grant(service, token), picture)
        task = service.ok("POST", "/app/glimmer/tasks/segmentation",
                          {"source_resource_id": source["resource_id"], "type": 0}, token=token)
        started += task is not None
        service.ok("DELETE", PASSPORT + f"users/{user}", {"password": "secret1"}, token=token)
    # Until the tasks have ended: what they left stays as it is.
    last, steady = None, 0
    while steady < 3:
        time.sleep(1)
        now = service.leftovers()
        steady = steady + 1 if now == last else 0
        last = now
    rows, files = last[0] - before[0], last[1] - before[1]
    return f"tasks started {started} of {rounds}; left of the deleted accounts: {rows} rows, {files} files"


def measure_logins(service, logins, serial, seconds=10):
    number = f"134{serial:04d}0000"
    register(service, number)
    counts, deadline = [0] * logins, time.monotonic() + seconds

    def loop(index):
        while time.monotonic() < deadline:
            counts[index] += log_in(service, number) is not None

    threads = [threading.Thread(target=loop, args=(index,)) for index in range(logins)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return f"logins a second by {logins} connections: {sum(counts) / seconds:.1f}"


def main(arguments):
    options = {"--rounds": 30, "--logins": 8}
    only, programs = None, []
    while arguments:
        argument = arguments.pop(0)
        if argument in options:
            options[argument] = int(arguments.pop(0))
        elif argument == "--only":
            only = arguments.pop(0)
        else:
            programs.append(argument)
    if not programs:
        sys.exit(__doc__)
    rounds, logins = options["--rounds"], options["--logins"]
    measures = {
        "resets": lambda service, serial: measure_resets(service, rounds, logins, serial),
        "deletions": lambda service, serial: measure_deletions(service, rounds, logins, serial),
        "grants": lambda service, serial: measure_grants(service, rounds, serial),
        "tasks": lambda service, serial: measure_tasks(service, rounds, serial),
        "logins": lambda service, serial: measure_logins(service, logins, serial),
    }
    if only is not None and only not in measures:
        sys.exit(f"--only takes one of {', '.join(measures)}")
    # A single measure is repeated for each round, so that the programs alternate; all of them are had once.
    runs = [(program, [measures[only]]) for _ in range(rounds) for program in programs] if only else \
        [(program, list(measures.values())) for program in programs]
    for serial, (program, chosen) in enumerate(runs):
        service = Service(program)
        try:
            for measure in chosen:
                print(f"{program}: {measure(service, serial)}", flush=True)
        finally:
            service.stop()


if __name__ == "__main__":
    main(sys.argv[1:])
