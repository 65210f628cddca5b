#!/usr/bin/env python3
"""Measures how the local service takes oversized and replayed requests.

    scripts/measure-service-intake.py [build/bin/mattecraft-service]

It starts the service in a temporary folder, and prints what a huge device_hash does to the database, how long a
small request waits while a 250 MB login is sent, how soon a signed-in route refuses a large body with a bad token,
and how often a replayed upload is stored.
"""

import base64
import hashlib
import hmac
import json
import os
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from email.utils import formatdate

MB = 1_000_000


class Service:
    def __init__(self, program):
        self.folder = tempfile.mkdtemp(prefix="intake-")
        self.process = subprocess.Popen([program, "--data", self.folder], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on https://" not in line:
            sys.exit("The service did not start: " + line)
        self.host, port = line.split("https://")[1].strip().split(":")
        self.port = int(port)
        self.context = ssl.create_default_context(cafile=os.path.join(self.folder, "certificate.pem"))

    def stop(self):
        self.process.terminate()
        self.process.wait()

    def connect(self, timeout=120):
        raw = socket.create_connection((self.host, self.port), timeout=timeout)
        return self.context.wrap_socket(raw, server_hostname=self.host)

    def database_bytes(self):
        return sum(os.path.getsize(os.path.join(self.folder, name)) for name in os.listdir(self.folder)
                   if name.startswith("service.sqlite3"))

    def stored_files(self):
        folder = os.path.join(self.folder, "files")
        return len(os.listdir(folder)) if os.path.isdir(folder) else 0


def head(method, path, length=None, headers=()):
    lines = [f"{method} {path} HTTP/1.1", "Host: 127.0.0.1", "Connection: close"]
    lines += [f"{name}: {value}" for name, value in headers]
    if length is not None:
        lines.append(f"Content-Length: {length}")
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def read_reply(connection):
    data = b""
    try:
        while chunk := connection.recv(65536):
            data += chunk
    except (ConnectionError, ssl.SSLError, socket.timeout):
        pass
    status = int(data.split(b" ", 2)[1]) if data.startswith(b"HTTP/") else None
    return status, data.partition(b"\r\n\r\n")[2]


def call(service, method, path, body=b"", headers=()):
    connection = service.connect()
    try:
        connection.sendall(head(method, path, len(body), headers) + body)
    except (ConnectionError, ssl.SSLError):
        pass  # Refused before the whole body was sent: the reply may still have come.
    return read_reply(connection)


def send_streaming(service, path, length, result):
    """Sends a JSON body of `length` bytes in pieces, and notes when and how it ended."""
    start = time.monotonic()
    connection = service.connect()
    prefix = b'{"type": 27, "device_hash": "'
    piece = b"a" * (1 << 20)
    try:
        connection.sendall(head("POST", path, length, [("Content-Type", "application/json")]) + prefix)
        left = length - len(prefix) - 2
        while left > 0:
            connection.sendall(piece[:min(left, len(piece))])
            left -= len(piece)
        connection.sendall(b'"}')
        result["sent"] = "whole"
    except (ConnectionError, ssl.SSLError, socket.timeout) as error:
        result["sent"] = f"cut off ({type(error).__name__})"
    result["status"] = read_reply(connection)[0]
    result["seconds"] = time.monotonic() - start


def small_request_latency(service):
    start = time.monotonic()
    status, _ = call(service, "GET", "/base/support/location")
    return time.monotonic() - start, status


def measure_device_hash(service, megabytes):
    before = service.database_bytes()
    start = time.monotonic()
    body = json.dumps({"type": 27, "device_hash": "d" * int(megabytes * MB)}).encode()
    status, reply = call(service, "POST", "/base/passport/v1/api/login", body, [("Content-Type", "application/json")])
    seconds = time.monotonic() - start
    time.sleep(0.5)
    grown = (service.database_bytes() - before) / MB
    print(f"{megabytes} MB device_hash: HTTP {status} {reply[:70]!r} in {seconds:.2f} s; "
          f"database grew by {grown:.1f} MB")


def measure_large_login(service):
    idle = sorted(small_request_latency(service)[0] for _ in range(20))
    result = {}
    sender = threading.Thread(target=send_streaming, args=(service, "/base/passport/v1/api/login", 250 * MB, result))
    sender.start()
    latencies = []
    while sender.is_alive() or len(latencies) < 20:
        latencies.append(small_request_latency(service)[0])
        time.sleep(0.02)
    sender.join()
    print(f"small request alone: median {statistics.median(idle) * 1000:.1f} ms, slowest {idle[-1] * 1000:.1f} ms")
    print(f"250 MB login: {result['sent']}, answered HTTP {result['status']} after {result['seconds']:.2f} s; "
          f"beside it {len(latencies)} small requests: median {statistics.median(latencies) * 1000:.1f} ms, "
          f"slowest {max(latencies) * 1000:.0f} ms")


def measure_early_refusal(service):
    connection = service.connect(timeout=10)
    start = time.monotonic()
    connection.sendall(head("POST", "/base/passport/v1/api/users/1/avatar", 50 * MB,
                            [("Authorization", "Bearer wrong"), ("Content-Type", "multipart/form-data; boundary=b")]))
    status, _ = read_reply(connection)
    seconds = time.monotonic() - start
    print(f"a 50 MB avatar with a wrong token, before any of it is sent: "
          + (f"HTTP {status} after {seconds * 1000:.0f} ms" if status else f"no reply within {seconds:.0f} s"))


def measure_replay(service):
    _, login = call(service, "POST", "/base/passport/v1/api/login", b'{"type": 27, "device_hash": "replay"}',
                    [("Content-Type", "application/json")])
    token = json.loads(login)["data"]["api_token"]
    _, grant = call(service, "POST", "/app/glimmer/authorizations/oss", b'{"filename": ["a.png"]}',
                    [("Authorization", "Bearer " + token), ("Content-Type", "application/json")])
    grant = json.loads(grant)["data"]
    credential = grant["credential"]
    path = "/" + grant["bucket"] + "/" + grant["objects"]["a.png"]

    def signed(date):
        callback = base64.b64encode(b'{"callbackBody": "x:filename=a.png"}').decode()
        oss = [("x-oss-callback", callback), ("x-oss-security-token", credential["security_token"])]
        text = "\n".join(["PUT", "", "image/png", date] + [f"{name}:{value}" for name, value in oss] + [path])
        signature = base64.b64encode(hmac.new(credential["access_key_secret"].encode(), text.encode(),
                                              hashlib.sha1).digest()).decode()
        return [("Date", date), ("Content-Type", "image/png"),
                ("Authorization", f"OSS {credential['access_key_id']}:{signature}")] + oss

    headers = signed(formatdate(usegmt=True))
    before = service.stored_files()
    statuses = [call(service, "PUT", path, body, headers)[0] for body in (b"first", b"second", b"third", b"fourth")]
    print(f"one signed upload sent four times, with other bodies: HTTP {statuses}, "
          f"{service.stored_files() - before} files stored")
    status, reply = call(service, "PUT", path, b"late", signed(formatdate(time.time() - 16 * 60, usegmt=True)))
    print(f"signed 16 minutes ago: HTTP {status} {reply[:90]!r}")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bin/mattecraft-service"
    service = Service(program)
    try:
        measure_device_hash(service, 0.9)
        measure_device_hash(service, 20)
        measure_large_login(service)
        measure_early_refusal(service)
        measure_replay(service)
    finally:
        service.stop()


if __name__ == "__main__":
    main()
