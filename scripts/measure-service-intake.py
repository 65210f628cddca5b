#!/usr/bin/env python3
"""Measures how the local service takes oversized and replayed requests.

    scripts/measure-service-intake.py [build/bin/mattecraft-service] [--connections | --budgets | --replies | --forms |
                                                                       --places | --uploads | --give-back |
                                                                       --slow-bodies | --full-bound | --full-disk |
                                                                       --planted | --framing]

It starts the service in a temporary folder, and prints what a huge device_hash does to the database, how long a
small request waits while a 250 MB login is sent, how soon a signed-in route refuses a large body with a bad token,
whether a small request followed by more than it declared is answered, how often a replayed upload is stored, and the
service's peak memory and the time to the replies while sixteen unsigned 240 MiB uploads (sent as curl does, and from
urllib, which reads nothing until it has sent the whole body) and four guests' 240 MiB avatar forms are sent at once.

With --connections it measures slow, idle and malformed connections instead: how soon a connection that never
starts TLS, a head sent a byte a second and a body that stops are ended, how a malformed Content-Length and other
faults of framing are answered, how long a small request and cut-outs take beside 64 dripping heads and 64 idle
connections, and the service's peak memory while sixteen signed uploads of the largest allowed size arrive at once.

With --budgets it measures what clients can make the service hold: its memory while 64 clients ask for a stored
245 MiB file and read none of it, while 800 and 2,000 connections each hold all but the last byte of a 1 MiB login
body until their 408s, and while four feedback forms of 99 parts of 1 MiB arrive at once; and how long a small
request takes beside the first two.

With --replies it measures what clients meet as they take replies: how long curl takes to download a stored 245 MiB
file, how much of a stored file arrives at a client that reads it steadily and slowly (40 MiB at 0.5 MiB/s, 245 MiB at
3 MB/s), and how long the service takes to stop on SIGTERM while a client reads none of a download.

With --forms it measures feedback forms alone: the four forms of 99 parts, and whether each was kept whole; and two
forms whose archives are made to look like their delimiters, with a boundary of 70 characters, the longest that MIME
allows, and of 60,000: how fast they are read, what they cost the service, and how long small requests take beside.

With --places (or --places=drip,heads for some) it fills the bound of 3,000 connections with one kind at a time (bodies that drip 16 KiB every 5 s,
connections that never start TLS, connections idle after TLS, and refused requests that go on sending after their
reply), each replaced as soon as the service closes it, and measures how long small requests take beside them and
the service's peak memory; then its memory while 3,000 connections with the largest head allowed hold a login body.
--places=hello holds ClientHellos of 128 KiB, all but their last byte, and --places=hello16 of 16 KiB;
--places=fields holds them behind heads of as many empty fields as fit, and --places=lines behind heads whose request
line of 16 KiB comes before a field as long as the whole head may be.
With --uploads it measures eight signed uploads of the largest allowed size at once, to compare builds in turn.

With --planted it plants a pipe among the stored files of a running service, asks for it, and measures how many
small requests after it are answered within 5 s, and how long SIGTERM then takes to stop the service.

With --give-back it measures what the service keeps once such a burst has ended: its memory every 10 s for a minute
after 2,000 and then 3,000 connections held 1 MiB login bodies until their 408s.

With --slow-bodies it sends honest bodies on slow uplinks, all at once, from clients that read as they send and from
clients that read only once all is sent: a 5 MB photo as a signed upload and as a feedback form at 128 KiB/s, a 2 MiB
upload and form at 40 KiB/s, and 1 MiB uploads at 100 B/s and a byte every 12 s, too slow for any floor; and prints
whether each was stored whole, its status, when it came, and how much was sent by then (some 100 s).

With --full-bound (or --full-bound=churn,mixed,readers for some) it fills the bound of connections, held at 500 by the
service's descriptors (`prlimit --nofile=1256`): four processes that churn plain connections, each kept under a quarter
second, beside eight honest 4 MiB uploads at 240 KiB/s (stored whole, or cut with no reply?) and small requests whose
clients wait 0.4 s between their handshake and their head (answered?); at a bound of 50, 48 honest clients of every
pace, fast and at 128 KiB/s, beside 80 strangers that hold places, and how many honest requests are lost; and 800
readers that take a stored 8 MiB file at 16 KiB/s, beside small requests (within 1 s?) and an honest reader at 1 MiB/s
(whole?) (some 3 min). --full-bound=wave sends small requests from the moment that those 800 readers arrive at once.

With --full-disk it puts the service's folder on a 256 MB tmpfs, which 40 guests' bodies that declare 245 MiB each
fill at 300 KiB/s, each sent again once it ends, and uploads an honest 1 MiB picture five times beside them as the disk
fills, reading each back (some 60 s; it unmounts the tmpfs after).

With --framing it measures what one connection with no account can make the service hold through a chunked body's
framing: a chunk's line, and a trailer, of 256 MiB with no line end; then what a lingering close reads and drops: of a
login that declares 512 MiB, refused with 413 and sent as fast as taken; how long one stranger that sends at 80 KiB/s
stays open after that 413 and after an unsigned upload's refusal; and, at a bound of 500, whether four small requests
are answered within 60 s beside 500 such strangers (some 4 min).
"""

import base64
import hashlib
import hmac
import json
import multiprocessing
import os
import select
import shutil
import socket
import ssl
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request
from email.utils import formatdate

MB = 1_000_000
MIB = 1 << 20


LARGEST_PICTURE = 64_000_000 * 4 + (1 << 20)


class Address:
    """Where the service listens, and its certificate: all that a client needs, in a process of its own too."""

    def __init__(self, host, port, certificate):
        self.host, self.port, self.certificate = host, port, certificate
        self.context = ssl.create_default_context(cafile=certificate)

    def connect(self, timeout=120):
        raw = socket.create_connection((self.host, self.port), timeout=timeout)
        return self.context.wrap_socket(raw, server_hostname=self.host)


class Service(Address):
    """The service in a folder of its own. `descriptors` bounds its descriptors (so its connections: some half of
    those past 256); `disk` puts its folder on a tmpfs of that many bytes, so that the disk can be filled."""

    def __init__(self, program, descriptors=None, disk=None):
        self.program, self.descriptors_limit, self.disk = program, descriptors, disk
        self.folder = tempfile.mkdtemp(prefix="intake-")
        if disk:
            subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={disk},mode=700", "tmpfs", self.folder], check=True)
        limit = ["prlimit", f"--nofile={descriptors}"] if descriptors else []
        self.process = subprocess.Popen(limit + [program, "--data", self.folder], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on https://" not in line:
            sys.exit("The service did not start: " + line)
        host, port = line.split("https://")[1].strip().split(":")
        super().__init__(host, int(port), os.path.join(self.folder, "certificate.pem"))

    def address(self):
        return (self.host, self.port, self.certificate)

    def stop(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
        if self.disk:
            subprocess.run(["umount", self.folder], check=True)
            os.rmdir(self.folder)

    def restarted(self, descriptors=None, disk=None):
        """Stops this one, and starts another in a new folder, for a measurement that follows no other."""
        self.stop()
        return Service(self.program, descriptors, disk)

    def database_bytes(self):
        return sum(os.path.getsize(os.path.join(self.folder, name)) for name in os.listdir(self.folder)
                   if name.startswith("service.sqlite3"))

    def reset_peak_memory(self):
        with open(f"/proc/{self.process.pid}/clear_refs", "w") as file:
            file.write("5")

    def memory_mb(self, field):
        """VmHWM for the peak resident memory since `reset_peak_memory`, VmRSS for the present."""
        with open(f"/proc/{self.process.pid}/status") as file:
            line = next(line for line in file if line.startswith(field + ":"))
        return int(line.split()[1]) * 1024 / MB

    def descriptors(self):
        return len(os.listdir(f"/proc/{self.process.pid}/fd"))

    def cpu_seconds(self):
        """The user and system time that the service has taken so far."""
        with open(f"/proc/{self.process.pid}/stat") as file:
            fields = file.read().rpartition(")")[2].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stored_files(self):
        folder = os.path.join(self.folder, "files")
        return len(os.listdir(folder)) if os.path.isdir(folder) else 0


def head(method, path, length=None, headers=()):
    lines = [f"{method} {path} HTTP/1.1", "Host: 127.0.0.1", "Connection: close"]
    lines += [f"{name}: {value}" for name, value in headers]
    if length is not None:
        lines.append(f"Content-Length: {length}")
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def read_reply(connection, data=b""):
    # A bytearray grows in place, where bytes would be copied whole for each record of a large reply.
    data = bytearray(data)
    try:
        while chunk := connection.recv(65536):
            data += chunk
    except (ConnectionError, ssl.SSLError, socket.timeout):
        pass
    data = bytes(data)
    status = int(data.split(b" ", 2)[1]) if data.startswith(b"HTTP/") else None
    return status, data.partition(b"\r\n\r\n")[2]


def gist(reply):
    """The code of the store's error reply, else the message of a JSON one."""
    if b"<Code>" in reply:
        return reply.split(b"<Code>")[1].split(b"</Code>")[0].decode()
    try:
        return json.loads(reply).get("message")
    except ValueError:
        return reply[:60]


def early_reply(connection):
    """What the service has answered so far, without waiting; None while it has said nothing."""
    if not select.select([connection], [], [], 0)[0] and not connection.pending():
        return None
    timeout = connection.gettimeout()
    connection.settimeout(0)
    try:
        # Readable may mean only the handshake's late records.
        return connection.recv(65536) or b""
    except (ssl.SSLWantReadError, BlockingIOError):
        return None
    except (ConnectionError, ssl.SSLError):
        return b""
    finally:
        connection.settimeout(timeout)


def call(service, method, path, body=b"", headers=(), timeout=120, pause=0):
    """A request on a connection of its own; `pause` seconds between the handshake and the head, as a client a long
    round trip away waits."""
    connection = service.connect(timeout)
    time.sleep(pause)
    try:
        connection.sendall(head(method, path, len(body), headers) + body)
    except (ConnectionError, ssl.SSLError):
        pass  # Refused before the whole body was sent: the reply may still have come.
    return read_reply(connection)


def send_streaming(service, method, path, headers, length, prefix, suffix, result):
    """Sends a body of `length` bytes in pieces, stops when a reply comes, and notes when and how it ended."""
    start = time.monotonic()
    connection = service.connect()
    piece = b"a" * MIB
    left = length - len(prefix) - len(suffix)
    early = None
    try:
        connection.sendall(head(method, path, length, headers) + prefix)
        while left > 0:
            if (early := early_reply(connection)) is not None:
                break
            connection.sendall(piece[:min(left, len(piece))])
            left -= len(piece)
        if left <= 0:
            connection.sendall(suffix)
        result["sent"] = "whole" if left <= 0 else "a reply came"
    except (ConnectionError, ssl.SSLError, socket.timeout) as error:
        result["sent"] = f"cut off ({type(error).__name__})"
    if left > 0:
        result["sent"] += f", {(length - left) / MIB:.0f} MiB sent"
    result["status"], result["reply"] = read_reply(connection, early or b"")
    result["seconds"] = time.monotonic() - start


def small_request_latency(service, timeout=120):
    start = time.monotonic()
    status, _ = call(service, "GET", "/base/support/location", timeout=timeout)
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
    sender = threading.Thread(target=send_streaming,
                              args=(service, "POST", "/base/passport/v1/api/login", [("Content-Type", "application/json")],
                                    250 * MB, b'{"type": 27, "device_hash": "', b'"}', result))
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


def measure_trailing_data(service, megabytes=8):
    """A small request followed by data that it did not declare, sent a MiB each 20 ms before anything is read."""
    connection = service.connect(timeout=10)
    start = time.monotonic()
    try:
        connection.sendall(head("GET", "/base/support/location"))
        for _ in range(megabytes):
            connection.sendall(b"a" * MIB)
            time.sleep(0.02)
        status, _ = read_reply(connection)
    except (ConnectionError, ssl.SSLError) as error:
        status = type(error).__name__
    print(f"a small request followed by {megabytes} MiB more: " +
          (f"HTTP {status} after {(time.monotonic() - start) * 1000:.0f} ms" if isinstance(status, int)
           else f"no reply ({status})"))


def signed_headers(credential, path, date):
    """The headers of a PUT of a.png to `path`, signed by the store's scheme."""
    callback = base64.b64encode(b'{"callbackBody": "x:filename=a.png"}').decode()
    oss = [("x-oss-callback", callback), ("x-oss-security-token", credential["security_token"])]
    text = "\n".join(["PUT", "", "image/png", date] + [f"{name}:{value}" for name, value in oss] + [path])
    signature = base64.b64encode(hmac.new(credential["access_key_secret"].encode(), text.encode(),
                                          hashlib.sha1).digest()).decode()
    return [("Date", date), ("Content-Type", "image/png"),
            ("Authorization", f"OSS {credential['access_key_id']}:{signature}")] + oss


def guest_grant(service, device, statuses=None):
    """A new guest's token, and a grant to upload a.png: its credential and the path to PUT. The HTTP status of each
    request goes to `statuses`, where given, before a failed reply raises."""
    statuses = [] if statuses is None else statuses
    status, login = call(service, "POST", "/base/passport/v1/api/login",
                         json.dumps({"type": 27, "device_hash": device}).encode(), [("Content-Type", "application/json")])
    statuses.append(status)
    token = json.loads(login)["data"]["api_token"]
    status, grant = call(service, "POST", "/app/glimmer/authorizations/oss", b'{"filename": ["a.png"]}',
                         [("Authorization", "Bearer " + token), ("Content-Type", "application/json")])
    statuses.append(status)
    grant = json.loads(grant)["data"]
    return token, grant["credential"], "/" + grant["bucket"] + "/" + grant["objects"]["a.png"]


def measure_replay(service):
    _, credential, path = guest_grant(service, "replay")
    headers = signed_headers(credential, path, formatdate(usegmt=True))
    before = service.stored_files()
    statuses = [call(service, "PUT", path, body, headers)[0] for body in (b"first", b"second", b"third", b"fourth")]
    print(f"one signed upload sent four times, with other bodies: HTTP {statuses}, "
          f"{service.stored_files() - before} files stored")
    status, reply = call(service, "PUT", path, b"late",
                         signed_headers(credential, path, formatdate(time.time() - 16 * 60, usegmt=True)))
    print(f"signed 16 minutes ago: HTTP {status} {reply[:90]!r}")


def measure_at_once(service, what, requests):
    """Sends the (path, headers, prefix, suffix) requests, each with a 240 MiB body, at once."""
    service.reset_peak_memory()
    resident = service.memory_mb("VmRSS")
    results = [{} for _ in requests]
    senders = [threading.Thread(target=send_streaming, args=(service, "PUT" if path.startswith("/mattecraft/") else "POST",
                                                             path, headers, 240 * MIB, prefix, suffix, result))
               for (path, headers, prefix, suffix), result in zip(requests, results)]
    start = time.monotonic()
    for sender in senders:
        sender.start()
    for sender in senders:
        sender.join()
    seconds = sorted(result["seconds"] for result in results)
    statuses = sorted({(result["status"], gist(result["reply"])) for result in results})
    sent = sorted({result["sent"] for result in results})
    print(f"{len(requests)} {what} at once: all answered in {time.monotonic() - start:.2f} s "
          f"(first {seconds[0]:.2f} s, median {statistics.median(seconds):.2f} s); service's peak "
          f"{service.memory_mb('VmHWM'):.0f} MB (from {resident:.0f} MB); sent {sent}; replies {statuses}")


def measure_unsigned_uploads(service, count=16):
    headers = [("Authorization", "OSS nope:nope"), ("Date", "x"), ("Content-Type", "image/jpeg")]
    measure_at_once(service, "unsigned 240 MiB uploads",
                    [(f"/mattecraft/nobody/x{index}.jpg", headers, b"", b"") for index in range(count)])


def measure_unsigned_uploads_by_urllib(service, count=16):
    """As measure_unsigned_uploads, but from urllib, which writes the whole body before it reads the reply."""
    headers = {"Authorization": "OSS nope:nope", "Date": "x", "Content-Type": "image/jpeg"}
    body = b"a" * (240 * MIB)

    def upload(index):
        request = urllib.request.Request(f"https://{service.host}:{service.port}/mattecraft/nobody/x{index}.jpg",
                                         data=body, headers=headers, method="PUT")
        start = time.monotonic()
        try:
            with urllib.request.urlopen(request, context=service.context, timeout=120) as reply:
                outcome = f"HTTP {reply.status}"
        except urllib.error.HTTPError as error:
            outcome = f"HTTP {error.code} {gist(error.read())}"
        except (OSError, urllib.error.URLError) as error:
            outcome = f"broken ({type(getattr(error, 'reason', error)).__name__})"
        return outcome, time.monotonic() - start

    service.reset_peak_memory()
    resident = service.memory_mb("VmRSS")
    start = time.monotonic()
    results = in_parallel(upload, range(count), count)
    outcomes = {outcome: sum(1 for each, _ in results if each == outcome) for outcome, _ in results}
    seconds = sorted(seconds for _, seconds in results)
    print(f"{count} unsigned 240 MiB uploads from urllib at once: {outcomes} in {time.monotonic() - start:.2f} s "
          f"(first {seconds[0]:.2f} s, median {statistics.median(seconds):.2f} s); service's peak "
          f"{service.memory_mb('VmHWM'):.0f} MB (from {resident:.0f} MB)")


def measure_guest_avatars(service, count=4):
    requests = []
    for index in range(count):
        _, login = call(service, "POST", "/base/passport/v1/api/login",
                        json.dumps({"type": 27, "device_hash": f"avatar {index}"}).encode(),
                        [("Content-Type", "application/json")])
        data = json.loads(login)["data"]
        headers = [("Authorization", "Bearer " + data["api_token"]),
                   ("Content-Type", "multipart/form-data; boundary=b")]
        prefix = b'--b\r\nContent-Disposition: form-data; name="file"; filename="a.jpg"\r\n' \
                 b"Content-Type: image/jpeg\r\n\r\n"
        requests.append((f"/base/passport/v1/api/users/{data['device_id']}/avatar", headers, prefix, b"\r\n--b--\r\n"))
    measure_at_once(service, "guests' 240 MiB avatar forms", requests)


def seconds_until_closed(connection, limit):
    """How long until the service closes the connection, or None past `limit` seconds."""
    start = time.monotonic()
    connection.settimeout(limit)
    try:
        while connection.recv(65536):
            pass
    except socket.timeout:
        return None
    except (ConnectionError, ssl.SSLError, OSError):
        pass
    return time.monotonic() - start


def seconds_text(seconds, limit):
    return f"{seconds:.2f} s" if seconds is not None else f"not within {limit} s"


def measure_deadlines(service, limit=20):
    raw = socket.create_connection((service.host, service.port))
    print(f"a connection that never starts TLS: closed after {seconds_text(seconds_until_closed(raw, limit), limit)}")

    start = time.monotonic()
    connection = service.connect()
    cut = None
    try:
        for byte in head("GET", "/base/support/location"):
            connection.sendall(bytes([byte]))
            # Between bytes, whatever the service sends can only be its close.
            if select.select([connection], [], [], 1)[0] or time.monotonic() - start > limit:
                connection.recv(1)
                break
    except (ConnectionError, ssl.SSLError, OSError):
        pass
    if time.monotonic() - start < limit:
        cut = time.monotonic() - start
    print(f"a head sent a byte a second: cut off {seconds_text(cut, limit)} after the connection")

    connection = service.connect()
    connection.sendall(head("POST", "/base/passport/v1/api/login", 100, [("Content-Type", "application/json")]) +
                       b'{"type": 27')
    start = time.monotonic()
    connection.settimeout(limit)
    status, _ = read_reply(connection)
    seconds = time.monotonic() - start
    print(f"a body that stops after 11 of its 100 bytes: "
          + (f"HTTP {status} after {seconds:.2f} s" if seconds < limit else f"no end within {limit} s"))


def measure_malformed_lengths(service, limit=10):
    for length in ["-5", " 40", "99999999999999999999", "4 0", "abc"]:
        connection = service.connect(timeout=limit)
        start = time.monotonic()
        connection.sendall(f"POST /base/passport/v1/api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           f"Content-Length: {length}\r\n\r\n".encode())
        status, _ = read_reply(connection)
        seconds = time.monotonic() - start
        print(f"Content-Length: {length!r} and no body: "
              + (f"HTTP {status} after {seconds * 1000:.0f} ms" if status else f"no reply within {seconds:.0f} s"))


def measure_framing(service):
    body = b'{"type": 27, "device_hash": "framed"}'
    chunked = f"{len(body):x}\r\n".encode() + body + b"\r\n0\r\n\r\n"
    login = "POST /base/passport/v1/api/login "
    json_type = "Content-Type: application/json\r\n"
    host = "Host: 127.0.0.1\r\n"
    length = f"Content-Length: {len(body)}\r\n"
    cases = [
        ("Transfer-Encoding: gzip, chunked", "HTTP/1.1", host + "Transfer-Encoding: gzip, chunked\r\n", chunked),
        ("Transfer-Encoding: xchunked", "HTTP/1.1", host + "Transfer-Encoding: xchunked\r\n", chunked),
        ("Transfer-Encoding: identity", "HTTP/1.1", host + "Transfer-Encoding: identity\r\n" + length, body),
        ("Transfer-Encoding: chunked, chunked", "HTTP/1.1", host + "Transfer-Encoding: chunked, chunked\r\n", chunked),
        ("HTTP/1.1 without Host", "HTTP/1.1", length, body),
        ("HTTP/1.1 with two Hosts", "HTTP/1.1", host + host + length, body),
        ("an empty line before the request line", "HTTP/1.1", host + length, body),
    ]
    for name, version, headers, content in cases:
        connection = service.connect(timeout=10)
        prefix = b"\r\n" if "empty line" in name else b""
        connection.sendall(prefix + (login + version + "\r\n" + json_type + headers + "\r\n").encode() + content)
        status, reply = read_reply(connection)
        print(f"{name}: HTTP {status} {gist(reply)!r}")


def cut_out(service, picture, name):
    """Uploads the picture as a new guest, cuts it out, and returns the seconds taken, or the failure."""
    start = time.monotonic()
    token, credential, path = guest_grant(service, name)
    status, stored = call(service, "PUT", path, picture, signed_headers(credential, path, formatdate(usegmt=True)))
    if status != 200:
        return f"upload: HTTP {status}"
    resource = json.loads(stored)["data"]["resource_id"]
    bearer = [("Authorization", "Bearer " + token), ("Content-Type", "application/json")]
    _, started = call(service, "POST", "/app/glimmer/tasks/segmentation",
                      json.dumps({"source_resource_id": resource, "type": 0}).encode(), bearer)
    task = json.loads(started)["data"]["task_id"]
    while True:
        _, polled = call(service, "GET", f"/app/glimmer/tasks/segmentation/{task}", headers=bearer)
        state = json.loads(polled)["data"]["state"]
        if state != 0:
            return time.monotonic() - start if state == 1 else f"state {state}"
        time.sleep(0.05)


def measure_crowd(service, picture, seconds=20, dripping=64, idle=64):
    stop = threading.Event()

    def drip():
        try:
            connection = service.connect(timeout=30)
            data = head("POST", "/base/passport/v1/api/login", 30)
            for byte in data * 100:
                if stop.is_set():
                    break
                connection.sendall(bytes([byte]))
                time.sleep(1)
        except (ConnectionError, ssl.SSLError, OSError):
            pass  # Cut off at its deadline: the next one takes its place.
        if not stop.is_set():
            drip()

    idlers = []

    def keep_idle():
        while not stop.is_set():
            connection = socket.create_connection((service.host, service.port))
            idlers.append(connection)
            seconds_until_closed(connection, 30)

    threads = [threading.Thread(target=drip, daemon=True) for _ in range(dripping)]
    threads += [threading.Thread(target=keep_idle, daemon=True) for _ in range(idle)]
    for thread in threads:
        thread.start()
    time.sleep(2)
    latencies, tasks = [], []

    def work(index):
        while not stop.is_set():
            try:
                tasks.append(cut_out(service, picture, f"crowd-{index}-{len(tasks)}"))
            except (OSError, ValueError, KeyError) as error:
                tasks.append(type(error).__name__)

    workers = [threading.Thread(target=work, args=(index,), daemon=True) for index in range(4)]
    for worker in workers:
        worker.start()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            latency, status = small_request_latency(service, timeout=20)
            latencies.append(latency if status == 200 else float("inf"))
        except OSError:
            latencies.append(float("inf"))
        time.sleep(0.1)
    stop.set()
    for worker in workers:
        worker.join(30)
    done = [task for task in tasks if not isinstance(task, str)]
    failed = [task for task in tasks if isinstance(task, str)]
    print(f"beside {dripping} dripping heads and {idle} idle connections for {seconds} s: {len(latencies)} small "
          f"requests, median {statistics.median(latencies) * 1000:.0f} ms, slowest {max(latencies) * 1000:.0f} ms; "
          f"{len(done)} cut-outs done" + (f", slowest {max(done):.2f} s" if done else "") +
          f", {len(failed)} failed {sorted(set(failed))}")


def measure_largest_uploads(service, count=16):
    """Sixteen guests upload a signed picture of the largest allowed size at once."""
    grants = [guest_grant(service, f"largest-{index}") for index in range(count)]
    piece = os.urandom(1 << 20)

    def upload(grant):
        _, credential, path = grant
        connection = service.connect(timeout=300)
        try:
            connection.sendall(head("PUT", path, LARGEST_PICTURE, signed_headers(credential, path,
                                                                                 formatdate(usegmt=True))))
            for _ in range(LARGEST_PICTURE // len(piece)):
                connection.sendall(piece)
            connection.sendall(piece[:LARGEST_PICTURE % len(piece)])
        except (ConnectionError, ssl.SSLError, OSError):
            pass
        return read_reply(connection)[0]

    start = time.monotonic()
    statuses = in_parallel(upload, grants, count)
    print(f"{count} signed uploads of {LARGEST_PICTURE / (1 << 20):.0f} MiB at once: HTTP {sorted(statuses)} after "
          f"{time.monotonic() - start:.1f} s; the service peaked at {service.memory_mb('VmHWM'):.0f} MB")


def probe(host, port, certificate, stopping, latencies, pause=0):
    """In a process of its own, so that the measuring process's threads delay no request: asks a small request every
    0.1 s until `stopping` is set, then puts how long each took. It waits `pause` seconds between its handshake and
    its head, as a client a long round trip away would."""
    context = ssl.create_default_context(cafile=certificate)
    taken = []
    while not stopping.wait(0.1):
        start = time.monotonic()
        try:
            raw = socket.create_connection((host, port), timeout=20)
            connection = context.wrap_socket(raw, server_hostname=host)
            time.sleep(pause)
            connection.sendall(head("GET", "/base/support/location"))
            status, _ = read_reply(connection)
            taken.append(time.monotonic() - start if status == 200 else float("inf"))
        except OSError:
            taken.append(float("inf"))
    latencies.put(taken)


class Sampler:
    """Notes how long small requests take, and the service's largest resident memory, until stopped. It stops what
    it measures past `ceiling` megabytes, so that a service without bounds does not take the machine."""

    def __init__(self, service, ceiling=8000, pause=0):
        self.service, self.ceiling = service, ceiling
        service.reset_peak_memory()
        self.latencies, self.largest, self.over = [], 0, False
        self.stopping = threading.Event()
        self.watcher = threading.Thread(target=self.watch, daemon=True)
        self.watcher.start()
        self.probing, self.taken = multiprocessing.Event(), multiprocessing.Queue()
        self.prober = multiprocessing.Process(target=probe, args=(*service.address(), self.probing, self.taken, pause))
        self.prober.start()

    def watch(self):
        while not self.stopping.wait(0.02):
            self.largest = max(self.largest, self.service.memory_mb("VmRSS"))
            if self.largest > self.ceiling:
                self.over = True
                os.kill(self.service.process.pid, 9)
                return

    def stop(self):
        self.stopping.set()
        self.probing.set()
        self.watcher.join()
        self.latencies = self.taken.get()
        self.prober.join()
        if not self.over:
            self.largest = max(self.largest, self.service.memory_mb("VmHWM"))

    def latency_text(self, within=None):
        """How long the small requests took; with `within`, how many took longer or failed."""
        if not self.latencies:
            return "no small requests"
        failed = sum(1 for latency in self.latencies if latency == float("inf"))
        slow = sum(1 for latency in self.latencies if within is not None and within < latency < float("inf"))
        late = "" if within is None else f", {slow} over {within:g} s, {failed} failed"
        return (f"{len(self.latencies)} small requests beside them: median "
                f"{statistics.median(self.latencies) * 1000:.0f} ms, slowest {max(self.latencies) * 1000:.0f} ms{late}")

    def peak_text(self):
        return f"over {self.ceiling} MB, stopped" if self.over else f"{self.largest:.0f} MB"


def shares(count, parts):
    """`count` split into `parts` as evenly as can be."""
    return [count // parts + (index < count % parts) for index in range(parts)]


def counted(items):
    """How many times each item comes."""
    return {item: items.count(item) for item in set(items)}


def in_parallel(work, items, threads=16):
    """Runs `work` on each item on a few threads, and returns the results in order."""
    results = [None] * len(items)
    cursor = iter(range(len(items)))
    lock = threading.Lock()

    def run():
        while True:
            with lock:
                index = next(cursor, None)
            if index is None:
                return
            results[index] = work(items[index])

    workers = [threading.Thread(target=run) for _ in range(threads)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    return results


def store_file(service, size):
    """Puts a file of `size` random bytes where the service serves its stored files, unless an earlier measurement
    has put one, and returns its name."""
    name = hashlib.sha1(str(size).encode()).hexdigest() + ".png"
    folder = os.path.join(service.folder, "files")
    path = os.path.join(folder, name)
    if os.path.isfile(path):
        return name
    os.makedirs(folder, exist_ok=True)
    block = os.urandom(MIB)
    with open(path, "wb") as file:
        for _ in range(size // MIB):
            file.write(block)
        file.write(block[:size % MIB])
    return name


def measure_unread_downloads(service, count=64, size=245 * MIB):
    """Clients ask for a stored file, and read nothing of it."""
    name = store_file(service, size)
    resident = service.memory_mb("VmRSS")
    sampler = Sampler(service)

    def ask(_):
        try:
            connection = service.connect(timeout=30)
            connection.sendall(head("GET", "/files/" + name))
            return connection
        except OSError:
            return None

    connections = in_parallel(ask, range(count))
    time.sleep(5)
    sampler.stop()
    # What one client that reads gets, once the others have held their replies for a while.
    whole = None if sampler.over else call(service, "GET", "/files/" + name)
    for connection in connections:
        if connection:
            connection.close()
    got = f"; a client that reads gets HTTP {whole[0]}, {len(whole[1]) / MIB:.0f} MiB" if whole else ""
    print(f"{count} unread GETs of a stored {size / MIB:.0f} MiB file: the service's peak {sampler.peak_text()} "
          f"(from {resident:.0f} MB); {sampler.latency_text()}{got}")


def hold_bodies(host, port, certificate, count, length, news, headers=(), query=""):
    """In a process of its own, as one would not send so many bodies in time: opens `count` connections that each send
    all but the last byte of a login body, says so on `news`, then reads their replies and puts their statuses."""
    context = ssl.create_default_context(cafile=certificate)
    body = b"a" * (length - 1)
    connections = []
    for _ in range(count):
        try:
            raw = socket.create_connection((host, port), timeout=60)
            connection = context.wrap_socket(raw, server_hostname=host)
            connection.sendall(head("POST", "/base/passport/v1/api/login" + query, length,
                                    [("Content-Type", "application/json")] + list(headers)) + body)
            connections.append(connection)
        except OSError:
            connections.append(None)
    news.put("sent")
    news.put([read_reply(connection)[0] if connection else None for connection in connections])


def measure_held_bodies(service, count, length=MIB, processes=8, headers=(), query=""):
    """Connections each send all but the last byte of a login body, and wait for the service's 408."""
    resident = service.memory_mb("VmRSS")
    sampler = Sampler(service)
    news = multiprocessing.Queue()
    senders = [multiprocessing.Process(target=hold_bodies,
                                       args=(service.host, service.port, service.certificate,
                                             share, length, news, headers, query))
               for share in shares(count, processes)]
    start = time.monotonic()
    for sender in senders:
        sender.start()
    statuses = []
    sent = 0
    while sent < processes:
        item = news.get()
        if item == "sent":
            sent += 1
        else:
            statuses += item
    held = time.monotonic() - start
    time.sleep(1)
    holding = service.memory_mb("VmRSS")
    open_files = service.descriptors()
    while len(statuses) < count:
        statuses += news.get()
    for sender in senders:
        sender.join()
    sampler.stop()
    tally = counted(statuses)
    print(f"{count} connections holding {length / MIB:.0f} MiB login bodies (all sent in {held:.1f} s): "
          f"{holding:.0f} MB and {open_files} descriptors while held, peak {sampler.peak_text()} through their replies "
          f"(from {resident:.0f} MB); replies {tally}; {sampler.latency_text()}")


def feedback_part(name, content, filename=None):
    disposition = f'form-data; name="{name}"' + (f'; filename="{filename}"' if filename else "")
    return f"Content-Disposition: {disposition}\r\n".encode() + \
        (b"Content-Type: application/zip\r\n" if filename else b"") + b"\r\n" + content


def feedback_reply(status, reply):
    """The HTTP status, and the JSON status and message of the envelope: a refusal comes with HTTP 200."""
    try:
        envelope = json.loads(reply)
        return status, envelope.get("status"), envelope.get("message")
    except ValueError:
        return status, None, gist(reply)


def kept_feedback(service, forms):
    """How many of the `forms` (description, archive) the service kept whole: form.json with the description, and
    files.zip with the archive's bytes."""
    folder = os.path.join(service.folder, "feedback")
    kept = set()
    for name in os.listdir(folder) if os.path.isdir(folder) else []:
        try:
            with open(os.path.join(folder, name, "form.json"), "rb") as file:
                description = json.load(file).get("description")
            with open(os.path.join(folder, name, "files.zip"), "rb") as file:
                archive = file.read()
        except (OSError, ValueError):
            continue
        kept |= {index for index, form in enumerate(forms) if form == (description, archive)}
    return len(kept)


def measure_crowded_forms(service, count=4, files=98, size=MIB):
    """Feedback forms of many large parts at once, as the route takes them: a description, the archive, and more
    files, each part a form's own so that what is kept can be told apart."""
    resident = service.memory_mb("VmRSS")
    forms = [(f"crowded form {index}", b"PK%d" % index + b"z" * (size - 3)) for index in range(count)]
    sampler = Sampler(service)

    def send(index):
        description, archive = forms[index]
        parts = [feedback_part("description", description.encode()), feedback_part("files", archive, "logs.zip")]
        parts += [feedback_part(f"more{number}", archive, f"more{number}.zip") for number in range(1, files)]
        length = sum(len(b"--b\r\n") + len(part) + len(b"\r\n") for part in parts) + len(b"--b--\r\n")
        connection = service.connect(timeout=120)
        try:
            connection.sendall(head("POST", "/base/support/v2/feedbacks", length,
                                    [("Content-Type", "multipart/form-data; boundary=b")]))
            for part in parts:
                connection.sendall(b"--b\r\n" + part + b"\r\n")
            connection.sendall(b"--b--\r\n")
        except OSError:
            pass
        return feedback_reply(*read_reply(connection))

    start = time.monotonic()
    replies = in_parallel(send, range(count), count)
    seconds = time.monotonic() - start
    sampler.stop()
    tally = counted(replies)
    print(f"{count} feedback forms of a description and {files} files of {size / MIB:.0f} MiB at once: replies "
          f"{tally} after {seconds:.1f} s; {kept_feedback(service, forms)} of {count} kept whole; the service's peak "
          f"{sampler.peak_text()} (from {resident:.0f} MB)")


def measure_long_boundaries(service, boundary_length, count=2, size=16 * MIB):
    """Feedback forms at once whose boundary is `boundary_length` characters long and whose archive is as near to
    holding its delimiter as can be: delimiters but for their last byte, among runs of the boundary's own character,
    each of which ends as a delimiter would."""
    boundary = "a" * boundary_length
    unit = f"\r\n--{boundary[:-1]}Z".encode() + b"a" * (8 * (boundary_length + 4))
    archive = (b"PK" + unit * (size // len(unit) + 1))[:size]
    forms = [(f"form {index}", archive) for index in range(count)]
    delimiter = f"--{boundary}\r\n".encode()
    suffix = f"\r\n--{boundary}--\r\n".encode()
    headers = [("Content-Type", f"multipart/form-data; boundary={boundary}")]
    resident = service.memory_mb("VmRSS")
    sampler = Sampler(service)
    cpu_before = service.cpu_seconds()

    def send(index):
        prefix = delimiter + feedback_part("description", forms[index][0].encode()) + b"\r\n" + delimiter + \
            feedback_part("files", b"", "logs.zip")
        connection = service.connect(timeout=300)
        start = time.monotonic()
        early = None
        try:
            connection.sendall(head("POST", "/base/support/v2/feedbacks", len(prefix) + size + len(suffix), headers))
            connection.sendall(prefix)
            for at in range(0, size, MIB):
                if (early := early_reply(connection)) is not None:
                    break
                connection.sendall(archive[at:at + MIB])
            connection.sendall(suffix)
        except OSError:
            pass
        reply = feedback_reply(*read_reply(connection, early or b""))
        return reply, time.monotonic() - start

    start = time.monotonic()
    results = in_parallel(send, range(count), count)
    seconds = time.monotonic() - start
    sampler.stop()
    cpu = service.cpu_seconds() - cpu_before
    tally = counted([reply for reply, _ in results])
    print(f"{count} feedback forms of {size / MIB:.0f} MiB with a {boundary_length}-character boundary at once: "
          f"replies {tally} after {seconds:.2f} s ({count * size / MB / seconds:.1f} MB/s), the service's CPU "
          f"{cpu:.2f} s; {kept_feedback(service, forms)} kept; peak {sampler.peak_text()} (from {resident:.0f} MB); "
          f"{sampler.latency_text()}")


def measure_download_time(service, size=245 * MIB, count=5):
    """How long curl takes to download a stored file, each time."""
    name = store_file(service, size)
    url = f"https://{service.host}:{service.port}/files/{name}"
    seconds = []
    for _ in range(count):
        taken = subprocess.run(["curl", "-sS", "-o", "/dev/null", "--cacert", service.certificate, "-w",
                                "%{time_total} %{size_download}", url], capture_output=True, text=True, check=True)
        elapsed, length = taken.stdout.split()
        if int(length) != size:
            sys.exit(f"curl took {length} of {size} bytes")
        seconds.append(float(elapsed))
    print(f"curl downloads a stored {size / MIB:.0f} MiB file in " + ", ".join(f"{value:.2f}" for value in seconds) +
          f" s (median {statistics.median(seconds):.2f} s)")


def read_paced(service, name, rate, timeout=120):
    """Asks for the stored file `name` and takes it steadily at `rate` bytes a second, through a socket buffer of
    64 KiB. Returns the bytes of its body that arrived, how it ended and the seconds that it took, or why it was not
    reached."""
    raw = socket.socket()
    raw.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 << 10)
    raw.settimeout(timeout)
    start = time.monotonic()
    try:
        raw.connect((service.host, service.port))
        connection = service.context.wrap_socket(raw, server_hostname=service.host)
        connection.sendall(head("GET", "/files/" + name))
    except (OSError, ssl.SSLError) as error:
        raw.close()
        return {"body": None, "ending": f"not reached ({type(error).__name__})", "seconds": time.monotonic() - start}
    start = time.monotonic()
    first, received, ending = b"", 0, "the service closed"
    try:
        while chunk := connection.recv(16 << 10):
            first = first or chunk
            received += len(chunk)
            time.sleep(max(0.0, start + received / rate - time.monotonic()))
    except (ConnectionError, ssl.SSLError, socket.timeout) as error:
        ending = type(error).__name__
    connection.close()
    return {"body": received - (first.find(b"\r\n\r\n") + 4), "ending": ending, "seconds": time.monotonic() - start}


def measure_slow_reader(service, size, rate, timeout=120):
    """A client that reads a stored file steadily at `rate` bytes a second."""
    result = read_paced(service, store_file(service, size), rate, timeout)
    taken = result["body"]
    print(f"a stored {size / MIB:.0f} MiB file read at {rate / MB:.2f} MB/s: " +
          (f"{result['ending']} in {result['seconds']:.1f} s" if taken is None else
           f"{taken / size * 100:.0f}% arrived ({taken / MIB:.1f} MiB) in {result['seconds']:.1f} s, then "
           f"{result['ending']}"))


def measure_stop_beside_unread_download(program, size=245 * MIB):
    """How long the service takes to stop on SIGTERM while a client has asked for a stored file and reads none of it."""
    service = Service(program)
    try:
        name = store_file(service, size)
        connection = service.connect()
        connection.sendall(head("GET", "/files/" + name))
        time.sleep(1)
        start = time.monotonic()
        service.process.terminate()
        service.process.wait()
        print(f"SIGTERM beside an unread download of {size / MIB:.0f} MiB: stopped after "
              f"{time.monotonic() - start:.1f} s")
        connection.close()
    finally:
        service.stop()


def measure_planted_pipe(program, probes=3, limit=5):
    """What a pipe planted among the stored files while the service runs does once it is asked for: how many small
    requests sent after it are answered within `limit` seconds, what it is answered, and how long SIGTERM then takes
    to stop the service (up to 10 s, after which a writer opens the pipe)."""
    service = Service(program)
    try:
        pipe = os.path.join(service.folder, "files", store_file(service, 1).replace(".png", "0.png"))
        os.mkfifo(pipe, 0o600)
        asked = service.connect(limit)
        asked.sendall(head("GET", "/files/" + os.path.basename(pipe)))
        time.sleep(0.2)
        start = time.monotonic()
        answered = in_parallel(lambda _: call(service, "GET", "/base/support/location", timeout=limit)[0] == 200,
                               range(probes), threads=probes)
        took = time.monotonic() - start
        status, _ = read_reply(asked)
        start = time.monotonic()
        service.process.terminate()
        try:
            service.process.wait(10)
            stopped = f"{time.monotonic() - start:.2f} s"
        except subprocess.TimeoutExpired:
            writer = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
            service.process.wait()
            os.close(writer)
            stopped = "not within 10 s, until a writer opened the pipe"
        print(f"a pipe planted among stored files and asked for: answered {status}; {sum(answered)} of {probes} small "
              f"requests after it answered within {limit} s (all done in {took:.2f} s); SIGTERM stopped it {stopped}")
    finally:
        service.stop()


LARGEST_HEAD = 32 << 10
PLACE_KINDS = ["drip", "silent", "idle", "linger", "bodies", "heads"]


def largest_head_field():
    """A header field that makes the held bodies' head as long as the service takes."""
    rest = len(head("POST", "/base/passport/v1/api/login", MIB, [("Content-Type", "application/json"), ("X-Pad", "")]))
    return ("X-Pad", "p" * (LARGEST_HEAD - rest - 16))


def most_head_fields():
    """As many fields of no value as the held bodies' head takes: each costs the service far more than its bytes."""
    rest = len(head("POST", "/base/passport/v1/api/login", MIB, [("Content-Type", "application/json")]))
    return [("a", "")] * ((LARGEST_HEAD - rest - 64) // len("a: \r\n"))


async def tls_over(reader, writer, context, host):
    """TLS over a plain connection, so that the caller sends what it likes below it too, and never reads the reply."""
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    tls = context.wrap_bio(incoming, outgoing, server_hostname=host)
    while True:
        try:
            tls.do_handshake()
            break
        except ssl.SSLWantReadError:
            writer.write(outgoing.read())
            data = await reader.read(65536)
            if not data:
                raise ConnectionError("closed in the handshake")
            incoming.write(data)
    writer.write(outgoing.read())

    def send(data):
        tls.write(data)
        writer.write(outgoing.read())
    return send


def keep_until(stopping, count, connection):
    """Runs `count` of the coroutine `connection` at once, each started again as soon as it ends, until `stopping` is
    set."""
    import asyncio

    async def keep():
        while not stopping.is_set():
            try:
                await connection()
            except (OSError, ConnectionError, asyncio.TimeoutError):
                await asyncio.sleep(0.01)

    async def main():
        tasks = [asyncio.ensure_future(keep()) for _ in range(count)]
        while not stopping.is_set():
            await asyncio.sleep(0.2)
        for task in tasks:
            task.cancel()
        await asyncio.gather(*tasks, return_exceptions=True)

    asyncio.run(main())


def hold_places(host, port, certificate, kind, count, stopping, news):
    """In a process of its own: keeps `count` connections of one kind, each opened again as soon as the service has
    closed it, until `stopping` is set; then puts how many it opened."""
    import asyncio
    context = ssl.create_default_context(cafile=certificate)
    opened = 0
    login = "/base/passport/v1/api/login"
    json_type = [("Content-Type", "application/json")]

    async def hold():
        nonlocal opened
        reader, writer = await asyncio.open_connection(host, port)
        opened += 1
        try:
            if kind == "silent":
                await reader.read()
                return
            if kind.startswith("hello"):
                # A ClientHello of 128 KiB, or of 16 KiB for "hello16", in records of 16 KiB, all but its last byte.
                length = (16 if kind == "hello16" else 128) << 10
                hello = bytes([1]) + length.to_bytes(3, "big") + b"h" * (length - 1)
                # In one write, as asyncio warns of every write after the service has closed.
                writer.write(b"".join(bytes([22, 3, 1]) + len(piece).to_bytes(2, "big") + piece
                                      for piece in (hello[at:at + (16 << 10)] for at in range(0, len(hello), 16 << 10))))
                await writer.drain()
                await reader.read()
                return
            send = await tls_over(reader, writer, context, host)
            if kind == "idle":
                await reader.read()
            elif kind == "drip":
                # A login body of 1 MiB, 16 KiB every 5 s, until the service closes or answers.
                send(head("POST", login, MIB, json_type))
                closed = asyncio.ensure_future(reader.read())
                try:
                    while not closed.done() and not stopping.is_set():
                        send(b"a" * (16 << 10))
                        await writer.drain()
                        await asyncio.wait([closed], timeout=5)
                finally:
                    closed.cancel()
                    await asyncio.gather(closed, return_exceptions=True)
            elif kind == "linger":
                # Refused from its head, then more of the body below TLS, a little every second: what the service
                # reads and drops after its reply, until the client stops or the service ends it.
                send(head("POST", login, 2 * MIB, json_type))
                while not stopping.is_set():
                    writer.write(b"a" * 1024)
                    await writer.drain()
                    await asyncio.sleep(1)
        finally:
            writer.close()

    keep_until(stopping, count, hold)
    news.put(opened)


def measure_places(service, kind, count=3000, seconds=30, processes=6):
    """Fills the bound of connections with one kind, each replaced once closed, and asks small requests beside
    them."""
    resident = service.memory_mb("VmRSS")
    stopping, news = multiprocessing.Event(), multiprocessing.Queue()
    holders = [multiprocessing.Process(target=hold_places,
                                       args=(service.host, service.port, service.certificate, kind,
                                             share, stopping, news))
               for share in shares(count, processes)]
    for holder in holders:
        holder.start()
    time.sleep(5)
    sampler = Sampler(service)
    time.sleep(seconds)
    sampler.stop()
    held = service.descriptors()
    stopping.set()
    opened = sum(news.get() for _ in holders)
    for holder in holders:
        holder.join()
    failed = sum(1 for latency in sampler.latencies if latency == float("inf"))
    print(f"{count} '{kind}' connections, each replaced when closed ({opened} opened in all), for {seconds} s: "
          f"{held} descriptors at the end; {sampler.latency_text()}, {failed} failed or over 20 s; the service's peak "
          f"{sampler.peak_text()} (from {resident:.0f} MB)")


def watch_memory(service, seconds=60, every=10):
    """Prints the service's resident memory every `every` seconds for `seconds`, once what it measured has ended."""
    samples = []
    for _ in range(seconds // every):
        time.sleep(every)
        samples.append(f"{service.memory_mb('VmRSS'):.0f}")
    print(f"  then every {every} s: {', '.join(samples)} MB")


class Filler:
    """`length` bytes that repeat one random mebibyte, for a body too large to hold whole."""

    def __init__(self, length):
        self.length, self.block = length, os.urandom(MIB) * 2

    def __len__(self):
        return self.length

    def __getitem__(self, part):
        start, stop, _ = part.indices(self.length)
        return self.block[start % MIB:start % MIB + min(stop - start, MIB)]


def send_paced(service, method, path, headers, body, rate, limit=120, watch=True):
    """Sends `body` at `rate` bytes a second, as a client on a slow uplink does, and watches for a reply all the while
    (unless not `watch`: then, as urllib does, it reads nothing until all is sent); stops when a reply comes, the
    service closes, or `limit` seconds have passed. Returns how it ended, the bytes sent, the status (None for no
    reply), the reply and the seconds to it."""
    piece = max(1, min(16 << 10, int(rate / 10)))
    result = {"ending": "sent whole", "sent": 0}
    start = time.monotonic()
    try:
        connection = service.connect(timeout=limit)
        connection.sendall(head(method, path, len(body), headers))
    except (OSError, ssl.SSLError) as error:
        return dict(result, ending=f"not reached ({type(error).__name__})", status=None, reply=b"",
                    seconds=time.monotonic() - start)
    early = None
    try:
        while result["sent"] < len(body):
            if time.monotonic() - start > limit:
                result["ending"] = f"still sending after {limit} s"
                break
            connection.sendall(body[result["sent"]:result["sent"] + piece])
            result["sent"] = min(len(body), result["sent"] + piece)
            # Waits for the next piece's time, or for what the service sends first (not the handshake's late records).
            wait = max(0.0, start + result["sent"] / rate - time.monotonic())
            if not watch:
                time.sleep(wait)
            while watch and select.select([connection], [], [], wait)[0]:
                wait = max(0.0, start + result["sent"] / rate - time.monotonic())
                if (early := early_reply(connection)) is not None:
                    break
            if early is not None:
                result["ending"] = "answered while sending" if early else "closed by the service"
                break
    except (ConnectionError, ssl.SSLError, socket.timeout) as error:
        result["ending"] = f"cut off ({type(error).__name__})"
    replied = time.monotonic() - start
    connection.settimeout(10)
    result["status"], result["reply"] = read_reply(connection, early or b"")
    result["seconds"] = replied if early else time.monotonic() - start
    return result


def paced_text(result, length):
    reply = f"HTTP {result['status']} {gist(result['reply'])!r}" if result["status"] else "no reply"
    return (f"{reply} after {result['seconds']:.1f} s, {result['ending']}, "
            f"{result['sent'] / MIB:.2f} of {length / MIB:.2f} MiB sent")


def stored_whole(service, reply, body):
    """Whether the upload that `reply` answered reads back as `body`."""
    try:
        url = json.loads(reply)["data"]["url"]
    except (ValueError, KeyError, TypeError):
        return False
    status, stored = call(service, "GET", urllib.parse.urlsplit(url).path)
    return status == 200 and stored == body


def paced_upload(service, grant, body, rate, limit=120, watch=True):
    """A signed upload of `body` at `rate`, and whether it was stored whole."""
    _, credential, path = grant
    result = send_paced(service, "PUT", path, signed_headers(credential, path, formatdate(usegmt=True)), body, rate,
                        limit, watch)
    result["kept"] = result["status"] == 200 and stored_whole(service, result["reply"], body)
    return result


def feedback_body(description, archive):
    """A feedback form of a description and one archive, with boundary "b"."""
    parts = [feedback_part("description", description.encode()), feedback_part("files", archive, "logs.zip")]
    return b"".join(b"--b\r\n" + part + b"\r\n" for part in parts) + b"--b--\r\n"


def measure_slow_bodies(service, limit=90):
    """Honest bodies on slow uplinks, all at once, from clients that read as they send and from clients that read only
    once all is sent: whether each is stored whole, with what status, when; and bodies too slow for any floor, whose
    408 a client that is still sending must be able to read."""
    cases = [("a 5 MB photo as a signed upload at 128 KiB/s", "upload", 5 * MB, 128 << 10),
             ("a 5 MB feedback form at 128 KiB/s", "form", 5 * MB, 128 << 10),
             ("a 2 MiB upload at 40 KiB/s", "upload", 2 * MIB, 40 << 10),
             ("a 2 MiB feedback form at 40 KiB/s", "form", 2 * MIB, 40 << 10),
             ("a 1 MiB upload at 100 B/s", "upload", MIB, 100),
             ("a 1 MiB upload sending a byte every 12 s", "upload", MIB, 1 / 12)]
    cases = [(f"{name}, {'reading as it sends' if watch else 'reading once all is sent'}", kind, size, rate, watch)
             for watch in (True, False) for name, kind, size, rate in cases]
    grants = {name: guest_grant(service, name) for name, kind, *_ in cases if kind == "upload"}

    def send(case):
        name, kind, size, rate, watch = case
        if kind == "upload":
            return paced_upload(service, grants[name], os.urandom(size), rate, limit, watch)
        form = (name, os.urandom(size))
        result = send_paced(service, "POST", "/base/support/v2/feedbacks",
                            [("Content-Type", "multipart/form-data; boundary=b")], feedback_body(*form), rate, limit,
                            watch)
        result["kept"] = kept_feedback(service, [form]) == 1
        result["status"], _, result["message"] = feedback_reply(result["status"], result["reply"])
        return result

    for (name, _, size, *_), result in zip(cases, in_parallel(send, cases, len(cases))):
        print(f"{name}: {'stored whole' if result['kept'] else 'not stored'}; {paced_text(result, size)}")


def churn(host, port, tasks, stopping, news):
    """In a process of its own: `tasks` at a time each open a plain connection, keep it for under a quarter second
    and reset it, until `stopping` is set; then puts how many it opened."""
    import asyncio
    import random
    import struct
    opened = 0

    async def open_briefly():
        nonlocal opened
        _, writer = await asyncio.open_connection(host, port)
        opened += 1
        await asyncio.sleep(random.uniform(0.1, 0.24))
        # Reset, so that a client's closes leave no ports waiting.
        writer.get_extra_info("socket").setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        writer.close()

    keep_until(stopping, tasks, open_briefly)
    news.put(opened)


def outcome(result):
    """What a paced body came to, in short: its status or that none came, and whether it was kept."""
    reply = f"HTTP {result['status']}" if result["status"] else f"no reply ({result['ending']})"
    return reply + (", stored whole" if result["kept"] else ", not stored")


def measure_churn(service, processes=4, tasks=280, uploads=8, size=4 * MIB, rate=240 << 10, seconds=20):
    """At a full bound, processes that churn plain connections, each kept under a quarter second; beside them honest
    uploads at `rate`, and for at least `seconds` small requests whose clients wait 0.4 s between their handshake and
    their head."""
    grants = [guest_grant(service, f"churned-{index}") for index in range(uploads)]
    stopping, news = multiprocessing.Event(), multiprocessing.Queue()
    churners = [multiprocessing.Process(target=churn, args=(service.host, service.port, tasks, stopping, news))
                for _ in range(processes)]
    start = time.monotonic()
    for churner in churners:
        churner.start()
    time.sleep(2)
    sampler = Sampler(service, pause=0.4)
    ending = time.monotonic() + seconds
    results = in_parallel(lambda grant: paced_upload(service, grant, os.urandom(size), rate), grants, uploads)
    time.sleep(max(0.0, ending - time.monotonic()))
    sampler.stop()
    stopping.set()
    opened = sum(news.get() for _ in churners)
    seconds = time.monotonic() - start
    for churner in churners:
        churner.join()
    answered = sum(1 for latency in sampler.latencies if latency != float("inf"))
    times = ", ".join(f"{result['seconds']:.1f}" for result in results)
    print(f"{processes} processes churning plain connections, {opened / seconds:.0f} a second: {uploads} uploads of "
          f"{size / MIB:.0f} MiB at {rate >> 10} KiB/s {counted([outcome(result) for result in results])} after "
          f"{times} s; clients waiting 0.4 s before their head: {answered} of {len(sampler.latencies)} answered "
          f"({sampler.latency_text()}); the service's peak {sampler.peak_text()}")


def honest_clients(address, threads, seconds, stored, news):
    """In a process of its own: `threads` clients for `seconds`, each on a new connection for each request, in four
    kinds: a quarter ask a small request, sign in as a new guest, upload 256 KiB and download the stored file
    (`stored`: its name and size) in turn, as fast as they can; a quarter ask small requests 0.4 s after their
    handshake; a quarter upload 512 KiB at 128 KiB/s; a quarter take the stored file at 128 KiB/s. Then puts each
    request's kind, status (None where no reply came, or a body was cut short) and seconds, its connection's wait for a
    place included."""
    service = Address(*address)
    name, size = stored
    pace = 128 << 10

    def reply_status(method, path, body=b"", headers=(), pause=0):
        try:
            status, reply = call(service, method, path, body, headers, timeout=20, pause=pause)
        except OSError:
            return None
        return status if method != "GET" or path != "/files/" + name or len(reply) == size else None

    def signed_in(outcomes, device):
        statuses, grant, start = [], None, time.monotonic()
        try:
            grant = guest_grant(service, device, statuses)
        except OSError:
            statuses.append(None)
        except (ValueError, KeyError, TypeError):
            pass
        outcomes += [("sign-in", status, (time.monotonic() - start) / len(statuses)) for status in statuses]
        return grant

    def client(index):
        outcomes, kind = [], index % 4
        body = os.urandom(256 << 10 if kind == 0 else 512 << 10)
        end = time.monotonic() + seconds

        def note(what, request):
            start = time.monotonic()
            outcomes.append((what, request(), time.monotonic() - start))

        while time.monotonic() < end:
            if kind == 1:
                note("small request 0.4 s after the handshake",
                     lambda: reply_status("GET", "/base/support/location", pause=0.4))
            elif kind == 3:
                note("download at 128 KiB/s",
                     lambda: 200 if read_paced(service, name, pace, timeout=20)["body"] == size else None)
            elif grant := signed_in(outcomes, f"mixed-{os.getpid()}-{index}-{len(outcomes)}"):
                _, credential, path = grant
                headers = signed_headers(credential, path, formatdate(usegmt=True))
                if kind == 2:
                    note("upload at 128 KiB/s",
                         lambda: send_paced(service, "PUT", path, headers, body, pace, limit=20)["status"])
                    continue
                note("small request", lambda: reply_status("GET", "/base/support/location"))
                note("upload", lambda: reply_status("PUT", path, body, headers))
                note("download", lambda: reply_status("GET", "/files/" + name))
        return outcomes

    news.put([each for outcomes in in_parallel(client, range(threads), threads) for each in outcomes])


def measure_mixed(service, processes=4, threads=12, seconds=30, strangers=20):
    """At a small bound, honest clients of every pace, more of them than the bound, beside strangers of the four
    kinds that hold places: how many honest requests are lost."""
    stored = (store_file(service, MIB), MIB)
    stopping, news = multiprocessing.Event(), multiprocessing.Queue()
    holders = [multiprocessing.Process(target=hold_places, args=(*service.address(), kind, strangers, stopping, news))
               for kind in ("silent", "idle", "drip", "linger")]
    for holder in holders:
        holder.start()
    time.sleep(3)
    honest = [multiprocessing.Process(target=honest_clients, args=(service.address(), threads, seconds, stored, news))
              for _ in range(processes)]
    for client in honest:
        client.start()
    outcomes = [each for _ in honest for each in news.get()]
    for client in honest:
        client.join()
    stopping.set()
    for holder in holders:
        news.get()
        holder.join()
    kinds = counted([kind for kind, *_ in outcomes])
    lost = counted([kind for kind, status, _ in outcomes if status is None])
    refused = counted([f"{kind} {status}" for kind, status, _ in outcomes if status not in (None, 200)])
    fast = sorted(taken for kind, status, taken in outcomes if kind in ("small request", "sign-in") and status)
    waits = f"; small requests and sign-ins median {statistics.median(fast) * 1000:.0f} ms, slowest " \
        f"{fast[-1] * 1000:.0f} ms" if fast else ""
    print(f"{processes * threads} honest clients for {seconds} s beside {4 * strangers} strangers that hold places: "
          f"{len(outcomes)} requests {kinds}; {sum(lost.values())} lost {lost}; other than 200: {refused or 'none'}"
          + waits)


def read_slowly(host, port, certificate, name, count, rate, stopping, news):
    """In a process of its own: keeps `count` clients that each ask for the stored file `name` and take it at `rate`
    bytes a second through a socket buffer of 64 KiB, each opened again once closed, until `stopping` is set; then
    puts how many it opened and the bytes they took."""
    import asyncio
    context = ssl.create_default_context(cafile=certificate)
    opened = taken = 0

    async def read():
        nonlocal opened, taken
        raw = socket.socket()
        raw.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 64 << 10)
        raw.setblocking(False)
        await asyncio.get_running_loop().sock_connect(raw, (host, port))
        opened += 1
        reader, writer = await asyncio.open_connection(sock=raw, ssl=context, server_hostname=host,
                                                       ssl_handshake_timeout=60)
        try:
            writer.write(head("GET", "/files/" + name))
            while data := await reader.read(16 << 10):
                taken += len(data)
                await asyncio.sleep(len(data) / rate)
        finally:
            writer.close()

    keep_until(stopping, count, read)
    news.put((opened, taken))


def measure_slow_readers(service, count=800, processes=4, size=8 * MIB, rate=16 << 10, seconds=30):
    """At a full bound, readers that take a stored file at `rate`, beside small requests and an honest reader at
    1 MiB/s."""
    name = store_file(service, size)
    stopping, news = multiprocessing.Event(), multiprocessing.Queue()
    readers = [multiprocessing.Process(target=read_slowly, args=(*service.address(), name, share, rate, stopping, news))
               for share in shares(count, processes)]
    for reader in readers:
        reader.start()
    time.sleep(5)
    sampler = Sampler(service)
    honest = threading.Thread(target=measure_slow_reader, args=(service, size, MIB, seconds))
    honest.start()
    time.sleep(seconds)
    sampler.stop()
    honest.join()
    stopping.set()
    opened, taken = map(sum, zip(*(news.get() for _ in readers)))
    for reader in readers:
        reader.join()
    # Each small request follows the one before by 0.1 s.
    first, rest, at = [], [], 0.0
    for latency in sampler.latencies:
        (first if at < 10 else rest).append(latency)
        at += 0.1 + min(latency, 20)
    split = "; slowest in the first 10 s, then after: " + ", ".join(
        f"{max(part) * 1000:.0f} ms" if part else "none" for part in (first, rest))
    print(f"{count} readers taking {rate >> 10} KiB/s of a stored {size / MIB:.0f} MiB file ({opened} connections "
          f"in all, {taken / MIB:.0f} MiB taken): {sampler.latency_text(within=1)}{split}; the service's peak "
          f"{sampler.peak_text()}")


def measure_wave(service, count=800, processes=4, size=8 * MIB, rate=16 << 10, seconds=20):
    """At a bound of 500, small requests from the moment that `count` readers at `rate` arrive at once: how long the
    one sent as they arrive waits, and the others."""
    name = store_file(service, size)
    stopping, news = multiprocessing.Event(), multiprocessing.Queue()
    readers = [multiprocessing.Process(target=read_slowly, args=(*service.address(), name, share, rate, stopping, news))
               for share in shares(count, processes)]
    sampler = Sampler(service)
    for reader in readers:
        reader.start()
    time.sleep(seconds)
    sampler.stop()
    stopping.set()
    opened, _ = map(sum, zip(*(news.get() for _ in readers)))
    for reader in readers:
        reader.join()
    first, rest = sampler.latencies[0], sampler.latencies[1:]
    print(f"{count} readers taking {rate >> 10} KiB/s arriving at once ({opened} connections in all): the small request "
          f"sent as they arrive took {first * 1000:.0f} ms; the {len(rest)} after it, slowest "
          f"{max(rest) * 1000:.0f} ms")


def measure_full_disk(service, strangers=40, rate=300 << 10, seconds=50, honest=5):
    """On a service whose folder is a small tmpfs: guests' bodies that declare the largest picture, sent at `rate` and
    each sent again once it ends, fill the disk; beside them honest uploads of 1 MiB, each read back."""
    grants = [guest_grant(service, f"stranger-{index}") for index in range(strangers)]
    body = Filler(LARGEST_PICTURE)
    end = time.monotonic() + seconds
    endings = []

    def used():
        disk = os.statvfs(service.folder)
        return 1 - disk.f_bfree / disk.f_blocks

    def stranger(grant):
        _, credential, path = grant
        while (left := end - time.monotonic()) > 2:
            result = send_paced(service, "PUT", path, signed_headers(credential, path, formatdate(usegmt=True)), body,
                                rate, left)
            endings.append(f"HTTP {result['status']} {gist(result['reply'])!r}" if result["status"]
                           else f"no reply ({result['ending'].split(' after')[0]})")

    senders = [threading.Thread(target=stranger, args=(grant,)) for grant in grants]
    start = time.monotonic()
    for sender in senders:
        sender.start()
    while used() < 0.9 and time.monotonic() < end - 20:
        time.sleep(0.2)
    for index in range(honest):
        _, credential, path = guest_grant(service, f"honest-{index}")
        picture = os.urandom(MIB)
        filled, sent = used(), time.monotonic()
        status, reply = call(service, "PUT", path, picture, signed_headers(credential, path, formatdate(usegmt=True)))
        print(f"an honest 1 MiB upload {time.monotonic() - start:.0f} s in, the disk {filled * 100:.0f}% full: "
              f"HTTP {status} {gist(reply)!r} after {time.monotonic() - sent:.2f} s; "
              f"{'read back whole' if stored_whole(service, reply, picture) else 'not read back'}")
        time.sleep(3)
    for sender in senders:
        sender.join()
    time.sleep(1)
    incoming = os.path.join(service.folder, "incoming")
    left = len(os.listdir(incoming)) if os.path.isdir(incoming) else 0
    print(f"{strangers} guests' bodies declaring {LARGEST_PICTURE / MIB:.0f} MiB at {rate >> 10} KiB/s, each sent "
          f"again once it ended, for {seconds} s: {counted(endings)}; then the disk {used() * 100:.0f}% full, "
          f"{left} files in incoming/")


def endless_framing(service, name, prefix, size=256 * MIB):
    """One connection with no account: a chunked login body that begins with `prefix` and then sends `size` bytes
    with no line end, as fast as the service takes them; prints what the service answered, when, and how much it
    grew."""
    resident = service.memory_mb("VmRSS")
    service.reset_peak_memory()
    lines = ["POST /base/passport/v1/api/login HTTP/1.1", "Host: 127.0.0.1", "Content-Type: application/json",
             "Transfer-Encoding: chunked"]
    start = time.monotonic()
    connection = service.connect()
    piece, sent, early = b"a" * MIB, 0, None
    try:
        connection.sendall(("\r\n".join(lines) + "\r\n\r\n").encode() + prefix)
        while sent < size and (early := early_reply(connection)) is None:
            connection.sendall(piece)
            sent += len(piece)
        ending = "all sent" if sent >= size else "a reply came"
    except (ConnectionError, ssl.SSLError, socket.timeout) as error:
        ending = f"cut off ({type(error).__name__})"
    status, _ = read_reply(connection, early or b"")
    print(f"{name}, then {size / MIB:.0f} MiB with no line end: HTTP {status} after {time.monotonic() - start:.1f} s, "
          f"{ending} after {sent / MIB:.0f} MiB; the service grew by {service.memory_mb('VmHWM') - resident:.0f} MB")


def measure_lingering_drop(service, declared=512 * MIB, limit=60):
    """A login that declares `declared` bytes, refused from its head with 413, whose client then sends as fast as the
    service takes it, below TLS: how much the service reads and drops before it ends the connection."""
    connection = service.connect()
    connection.sendall(head("POST", "/base/passport/v1/api/login", declared, [("Content-Type", "application/json")]))
    start, sent = time.monotonic(), 0
    piece = b"a" * MIB
    plain = socket.socket(fileno=os.dup(connection.fileno()))
    plain.settimeout(limit)
    try:
        while sent < declared and time.monotonic() - start < limit:
            plain.sendall(piece)
            sent += len(piece)
        ending = "still read"
    except OSError as error:
        ending = f"ended ({type(error).__name__})"
    finally:
        plain.close()
    print(f"a login declaring {declared / MIB:.0f} MiB, 413 from its head, then sent as fast as taken: {ending} after "
          f"{sent / MIB:.0f} MiB and {time.monotonic() - start:.1f} s")


LINGERING_LOGIN = head("POST", "/base/passport/v1/api/login", 512 * MIB, [("Content-Type", "application/json")])
LINGERING_UPLOAD = head("PUT", "/mattecraft/nobody/x.jpg", 240 * MIB,
                        [("Authorization", "OSS nope:nope"), ("Date", "x"), ("Content-Type", "image/jpeg")])


def linger_at(host, port, certificate, count, rate, request, stopping, news):
    """In a process of its own: keeps `count` strangers that each send the head `request`, refused from its head,
    and then send the rest below TLS at `rate` bytes a second, each opened again once closed, until `stopping` is set;
    then puts how many it opened and the seconds that the longest lasted."""
    import asyncio
    context = ssl.create_default_context(cafile=certificate)
    opened, longest = 0, 0.0

    async def hold():
        nonlocal opened, longest
        reader, writer = await asyncio.open_connection(host, port)
        opened += 1
        start = time.monotonic()
        try:
            send = await tls_over(reader, writer, context, host)
            send(request)
            # The service closes its side after the reply, and reads on: the connection ends when a write fails.
            while not stopping.is_set() and not writer.is_closing():
                writer.write(b"a" * (rate // 10))
                await writer.drain()
                await asyncio.sleep(0.1)
        finally:
            longest = max(longest, time.monotonic() - start)
            writer.close()

    keep_until(stopping, count, hold)
    news.put((opened, longest))


def measure_lingering(service, count, rate=80 << 10, seconds=60, probes=4, processes=4, upload=False):
    """`count` strangers lingering at `rate` after a login's 413, or an unsigned upload's refusal, each replaced once
    closed; with `probes`, that many small requests at once, 5 s in, each given `seconds` to be answered."""
    stopping, news = multiprocessing.Event(), multiprocessing.Queue()
    request = LINGERING_UPLOAD if upload else LINGERING_LOGIN
    holders = [multiprocessing.Process(target=linger_at, args=(*service.address(), share, rate, request, stopping,
                                                               news))
               for share in shares(count, min(count, processes))]
    start = time.monotonic()
    for holder in holders:
        holder.start()
    answered = []
    if probes:
        time.sleep(5)

        def ask(_):
            begun = time.monotonic()
            try:
                status, _ = call(service, "GET", "/base/support/location", timeout=seconds)
            except OSError:
                status = None
            return f"{time.monotonic() - begun:.1f} s" if status == 200 else "none"
        answered = in_parallel(ask, list(range(probes)), probes)
    else:
        time.sleep(seconds + 5)
    stopping.set()
    results = [news.get() for _ in holders]
    for holder in holders:
        holder.join()
    opened, longest = sum(result[0] for result in results), max(result[1] for result in results)
    beside = f"; {probes} small requests 5 s in, each given {seconds} s: {', '.join(answered)}" if probes else ""
    what = "an unsigned upload's refusal (240 MiB declared)" if upload else "a login's 413 (512 MiB declared)"
    print(f"{count} lingering after {what} at {rate >> 10} KiB/s for {time.monotonic() - start:.0f} s ({opened} "
          f"opened): the longest open {longest:.1f} s{beside}")


def main():
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--")]
    program = arguments[0] if arguments else "build/bin/mattecraft-service"
    service = Service(program)
    try:
        places = next((argument for argument in sys.argv if argument.startswith("--places")), None)
        bound = next((argument for argument in sys.argv if argument.startswith("--full-bound")), None)
        if "--uploads" in sys.argv:
            measure_largest_uploads(service, 8)
        elif "--planted" in sys.argv:
            measure_planted_pipe(program)
        elif "--slow-bodies" in sys.argv:
            measure_slow_bodies(service)
        elif bound:
            # --full-bound=churn,readers measures those alone.
            kinds = bound.partition("=")[2].split(",") if "=" in bound else ["churn", "mixed", "readers"]
            for kind in kinds:
                # A bound of 500 connections, and of 50 for the mixed load.
                service = service.restarted(descriptors=356 if kind == "mixed" else 1256)
                {"churn": measure_churn, "mixed": measure_mixed, "readers": measure_slow_readers,
                 "wave": measure_wave}[kind](service)
        elif "--framing" in sys.argv:
            endless_framing(service, "a chunk's line '1;'", b"1;")
            service = service.restarted()
            endless_framing(service, "a last chunk '0' and a trailer", b"0\r\nX-Trailer: ")
            service = service.restarted()
            measure_lingering_drop(service)
            measure_lingering(service, 1, probes=0)
            measure_lingering(service, 1, probes=0, upload=True)
            # A bound of 500 connections.
            service = service.restarted(descriptors=1256)
            measure_lingering(service, 500)
        elif "--full-disk" in sys.argv:
            service = service.restarted(disk=256 * MB)
            measure_full_disk(service)
        elif places:
            # --places=drip,heads measures those alone.
            kinds = places.partition("=")[2].split(",") if "=" in places else PLACE_KINDS
            for index, kind in enumerate(kinds):
                if index > 0:
                    service = service.restarted()
                if kind == "bodies":
                    measure_held_bodies(service, 3000)
                elif kind == "heads":
                    measure_held_bodies(service, 3000, headers=[largest_head_field()])
                elif kind == "fields":
                    measure_held_bodies(service, 3000, headers=most_head_fields())
                elif kind == "lines":
                    # A request line of 16 KiB, in the longest values that the route takes, beside the longest
                    # field: some 48 KiB in all.
                    query = "?" + "&".join(f"{name}={'q' * 4000}"
                                           for name in ("access_token", "access_secret", "id_token", "code"))
                    measure_held_bodies(service, 3000, headers=[largest_head_field()], query=query)
                else:
                    measure_places(service, kind)
        elif "--budgets" in sys.argv:
            measure_unread_downloads(service)
            for count in (800, 2000):
                service = service.restarted()
                measure_held_bodies(service, count)
            service = service.restarted()
            measure_crowded_forms(service)
        elif "--replies" in sys.argv:
            measure_download_time(service)
            measure_slow_reader(service, 40 * MIB, 0.5 * MIB)
            measure_slow_reader(service, 245 * MIB, 3 * MB)
            measure_stop_beside_unread_download(program)
        elif "--forms" in sys.argv:
            measure_crowded_forms(service)
            # Less with the long boundary, as a service that reads it at all reads it at some half a megabyte a second.
            for length, size in ((70, 64 * MIB), (60_000, 4 * MIB)):
                service = service.restarted()
                measure_long_boundaries(service, length, size=size)
        elif "--give-back" in sys.argv:
            print(f"idle: {service.memory_mb('VmRSS'):.0f} MB")
            for count in (2000, 3000):
                measure_held_bodies(service, count)
                watch_memory(service)
        elif "--connections" in sys.argv:
            measure_deadlines(service)
            measure_malformed_lengths(service)
            measure_framing(service)
            picture = open(os.path.join(os.path.dirname(__file__), "..", "samples", "portrait.jpg"), "rb").read()
            measure_crowd(service, picture)
            service = service.restarted()
            measure_largest_uploads(service)
        else:
            measure_device_hash(service, 0.9)
            measure_device_hash(service, 20)
            measure_large_login(service)
            measure_early_refusal(service)
            measure_trailing_data(service)
            measure_replay(service)
            measure_guest_avatars(service)
            measure_unsigned_uploads(service, 8)
            measure_unsigned_uploads(service, 16)
            measure_unsigned_uploads_by_urllib(service, 16)
    finally:
        service.stop()


if __name__ == "__main__":
    main()
