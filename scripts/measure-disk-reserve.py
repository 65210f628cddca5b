#!/usr/bin/env python3
"""Measures how the local service keeps its disk's reserve, on small tmpfs disks of its own.

    sudo scripts/measure-disk-reserve.py [--rounds N] PROGRAM [PROGRAM ...]

For each program in turn, and again for each round (so that builds alternate on a shared machine), two cases:

  uploads   a 256 MB tmpfs; one guest uploads files of 1 MiB - 1 (kept in memory, then stored), one after another
            on one connection, until the service refuses 20 in a row or 60 s have passed;
  reports   a 64 MB tmpfs, and again a 128 MB one; 8 connections send install reports (no account) of some 3 KB,
            each for a new device, until the service refuses 200 in a row or 60 s have passed.

Then, on the disk as the load left it: 10 guest logins (a known and new devices), 10 password logins of an account
made before the load, and 10 registrations; then the service is stopped and started again on the folder. Last, the
disk is filled to the brim by a file of its own, and the service is started once more. It prints, for each, what was
stored, how long until the first refusal, what the disk had free, the answers, and what the restarts said. Needs root,
to mount the disks; everything goes to 127.0.0.1, and each disk is unmounted, with all that was stored, at the end.
"""

import argparse
import base64
import hashlib
import hmac
import http.client
import json
import os
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from email.utils import formatdate

MB = 1_000_000
MIB = 1 << 20


class Disk:
    """A tmpfs of `size` bytes, mounted on a folder of its own."""

    def __init__(self, size):
        self.mount = tempfile.mkdtemp(prefix="disk-reserve-")
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", self.mount], check=True)
        self.folder = os.path.join(self.mount, "data")

    def free(self):
        status = os.statvfs(self.mount)
        return status.f_bavail * status.f_frsize

    def fill(self):
        """Writes a file of its own until the disk has no room left."""
        try:
            with open(os.path.join(self.mount, "filler"), "wb", buffering=0) as filler:
                for block in (MIB, 4096):
                    try:
                        while True:
                            filler.write(b"\0" * block)
                    except OSError:
                        pass
        except OSError:
            pass

    def remove(self):
        subprocess.run(["umount", self.mount], check=False)
        os.rmdir(self.mount)


class Service:
    def __init__(self, program, folder):
        self.process = subprocess.Popen([program, "--data", folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        line = self.process.stdout.readline()
        self.port = None
        self.message = line.strip()
        if "listening on https://" in line:
            self.port = int(line.rsplit(":", 1)[1])
            self.context = ssl.create_default_context(cafile=os.path.join(folder, "certificate.pem"))
        else:
            self.process.wait()
            said = [text for text in self.process.stderr.read().splitlines() if "XDG_RUNTIME_DIR" not in text]
            self.message = " / ".join(said) or line.strip()
            self.message += f" (exit {self.process.returncode})"

    def connection(self):
        return http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context, timeout=30)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


def call(connection, method, path, body=b"", headers=None):
    """The HTTP status and the JSON's status and message, or (0, 0, error) when no reply came."""
    try:
        connection.request(method, path, body, headers or {"Content-Type": "application/json"})
        response = connection.getresponse()
        data = response.read()
    except (OSError, http.client.HTTPException) as error:
        connection.close()
        return 0, 0, type(error).__name__
    try:
        reply = json.loads(data)
        return response.status, reply.get("status", 0), reply.get("message", "")
    except ValueError:
        return response.status, 0, data[:80].decode(errors="replace")


def post(connection, path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    try:
        connection.request("POST", path, json.dumps(body).encode(), headers)
        response = connection.getresponse()
        return response.status, json.loads(response.read())
    except (OSError, http.client.HTTPException, ValueError) as error:
        connection.close()
        return 0, {"message": type(error).__name__}


def guest_token(service, device="load"):
    _, reply = post(service.connection(), "/base/passport/v1/api/login", {"type": 27, "device_hash": device})
    return reply["data"]["api_token"]


def upload(connection, token, content):
    """One signed upload under a grant of its own, as the app sends it."""
    _, reply = post(connection, "/app/glimmer/authorizations/oss", {"filename": ["b.png"]}, token)
    if "data" not in reply:
        return 0, 0, reply.get("message", "")
    data = reply["data"]
    credential, bucket, key = data["credential"], data["bucket"], data["objects"]["b.png"]
    date = formatdate(usegmt=True)
    callback = base64.b64encode(json.dumps({"callbackBody": "x:filename=b.png"}).encode()).decode()
    signed = "\n".join(["PUT", "", "image/png", date, "x-oss-callback:" + callback,
                        "x-oss-security-token:" + credential["security_token"], f"/{bucket}/{key}"])
    signature = base64.b64encode(hmac.new(credential["access_key_secret"].encode(), signed.encode(),
                                          hashlib.sha1).digest()).decode()
    headers = {"Content-Type": "image/png", "Date": date, "x-oss-callback": callback,
               "x-oss-security-token": credential["security_token"],
               "Authorization": f"OSS {credential['access_key_id']}:{signature}"}
    return call(connection, "PUT", f"/{bucket}/{key.replace(':', '%3A')}", content, headers)


class Tally:
    def __init__(self):
        self.lock = threading.Lock()
        self.stored = 0
        self.refused = 0
        self.first_refusal = None
        self.answers = {}
        self.in_a_row = 0

    def note(self, answer, start):
        with self.lock:
            if answer[0] == 200 and answer[1] == 200:
                self.stored += 1
                self.in_a_row = 0
            else:
                self.refused += 1
                self.in_a_row += 1
                if self.first_refusal is None:
                    self.first_refusal = time.monotonic() - start
                self.answers[answer] = self.answers.get(answer, 0) + 1


def load_uploads(service, deadline):
    token = guest_token(service)
    connection = service.connection()
    content = b"\xab" * (MIB - 1)
    tally, start = Tally(), time.monotonic()
    while time.monotonic() < deadline and tally.in_a_row < 20:
        tally.note(upload(connection, token, content), start)
    return tally


def load_reports(service, deadline):
    tally, start = Tally(), time.monotonic()
    extras = {f"extra{index}": "r" * 1000 for index in range(3)}

    def reporting(first):
        connection = service.connection()
        number = first
        while time.monotonic() < deadline and tally.in_a_row < 200:
            body = json.dumps({"device_hash": f"device-{number}", "os_version": "17", **extras}).encode()
            tally.note(call(connection, "POST", "/base/support/v2/client/collections", body), start)
            number += 8

    threads = [threading.Thread(target=reporting, args=(index,)) for index in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return tally


def afterwards(service, first=0):
    """Logins and registrations on the disk that the load left."""
    connection = service.connection()
    answers = {"guest logins": {}, "password logins": {}, "registrations": {}}

    def note(kind, answer):
        answers[kind][answer] = answers[kind].get(answer, 0) + 1

    for index in range(10):
        device = "load" if index % 2 == 0 else f"new-{index}"
        note("guest logins", call(connection, "POST", "/base/passport/v1/api/login",
                                  json.dumps({"type": 27, "device_hash": device}).encode()))
        note("password logins", call(connection, "POST", "/base/passport/v1/api/login", json.dumps(
            {"type": 2, "telephone": "13800138000", "password": "secret1"}).encode()))
        note("registrations", call(connection, "POST", "/base/passport/v1/api/register", json.dumps(
            {"telephone": f"1390013{first + index:04d}", "country_code": "+86", "password": "secret1",
             "password_confirm": "secret1"}).encode()))
    return answers


def describe(answers):
    return ", ".join(f"{count}× {status}/{inner} \"{message}\"" for (status, inner, message), count in
                     sorted(answers.items(), key=lambda item: -item[1])) or "none"


CASES = {"uploads": (256 * MB, load_uploads), "reports": (64 * MB, load_reports),
         "reports-128": (128 * MB, load_reports)}


def run(program, case):
    size, load = CASES[case]
    disk = Disk(size)
    try:
        service = Service(program, disk.folder)
        if not service.port:
            print(f"  {case}: did not start: {service.message}")
            return
        call(service.connection(), "POST", "/base/passport/v1/api/register", json.dumps(
            {"telephone": "13800138000", "country_code": "+86", "password": "secret1",
             "password_confirm": "secret1"}).encode())
        start = time.monotonic()
        tally = load(service, start + 60)
        took = time.monotonic() - start
        first = f"{tally.first_refusal:.1f} s" if tally.first_refusal is not None else "never"
        print(f"  {case}: {tally.stored} stored, first refusal after {first}, {took:.1f} s in all; "
              f"{disk.free() / MIB:.2f} MiB free; refused: {describe(tally.answers)}")
        for kind, answers in afterwards(service).items():
            print(f"    {kind}: {describe(answers)}")
        service.stop()
        again = Service(program, disk.folder)
        print(f"    restart: {again.message}")
        if again.port:
            print(f"      then {', '.join(f'{kind}: {describe(answers)}' for kind, answers in afterwards(again, 10).items())}")
        again.stop()
        disk.fill()
        brim = Service(program, disk.folder)
        print(f"    restart on a disk filled to the brim ({disk.free()} bytes free): {brim.message}")
        brim.stop()
    finally:
        disk.remove()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--case", choices=list(CASES), action="append")
    parser.add_argument("programs", nargs="+")
    arguments = parser.parse_args()
    if os.geteuid() != 0:
        sys.exit("Needs root, to mount its disks")
    for round_number in range(arguments.rounds):
        for program in arguments.programs:
            print(f"round {round_number + 1}: {program}", flush=True)
            for case in arguments.case or list(CASES):
                run(program, case)
                sys.stdout.flush()


if __name__ == "__main__":
    main()
