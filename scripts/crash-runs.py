#!/usr/bin/env python3
"""Kills the local service with SIGKILL under load, again and again, and counts what each restart finds.

Usage: scripts/crash-runs.py build/bin/mattecraft-service PHOTO [--restarts 10] [--clients 8] [--seed 1]

Each client logs in as its own guest, uploads the photo and cuts it out, over and over. A task that a poll reported
done must be in that guest's files after the restart; a stored file that no row names is an orphan.
"""
import argparse
import base64
import email.utils
import hashlib
import hmac
import http.client
import json
import os
import random
import signal
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import time


class Client:
    def __init__(self, port, ca, device):
        self.port = port
        self.context = ssl.create_default_context(cafile=ca)
        self.device = device
        self.token = None

    def call(self, method, path, body=None, headers=None, raw=None):
        connection = http.client.HTTPSConnection("127.0.0.1", self.port, context=self.context, timeout=30)
        headers = dict(headers or {})
        if self.token:
            headers.setdefault("Authorization", "Bearer " + self.token)
        data = raw
        if body is not None:
            data = json.dumps(body).encode()
            headers["Content-Type"] = "application/json"
        connection.request(method, path, body=data, headers=headers)
        response = connection.getresponse()
        content = response.read()
        connection.close()
        return json.loads(content) if content else {}

    def log_in(self):
        reply = self.call("POST", "/base/passport/v1/api/login", {"type": 27, "device_hash": self.device})
        self.token = reply["data"]["api_token"]

    def upload(self, photo):
        grant = self.call("POST", "/app/glimmer/authorizations/oss", {"filename": ["photo.jpg"]})["data"]
        key = grant["objects"]["photo.jpg"]
        credential = grant["credential"]
        date = email.utils.formatdate(usegmt=True)
        callback = base64.b64encode(json.dumps({"callbackBody": "x:filename=photo.jpg"}).encode()).decode()
        oss = {"x-oss-callback": callback, "x-oss-security-token": credential["security_token"]}
        path = "/" + grant["bucket"] + "/" + key
        lines = ["PUT", "", "image/jpeg", date] + [f"{name}:{oss[name]}" for name in sorted(oss)] + [path]
        signature = base64.b64encode(hmac.new(credential["access_key_secret"].encode(), "\n".join(lines).encode(),
                                              hashlib.sha1).digest()).decode()
        headers = {"Date": date, "Content-Type": "image/jpeg", "Authorization": f"OSS {credential['access_key_id']}:{signature}",
                   **oss}
        return self.call("PUT", path, headers=headers, raw=photo)["data"]["resource_id"]

    def results(self):
        found, page = set(), 1
        while True:
            data = self.call("GET", f"/app/glimmer/my/resources?per_page=100&page={page}")["data"]
            found |= {int(entry["task_id"]) for entry in data["data"]}
            if len(data["data"]) < 100:
                return found
            page += 1


def orphans(folder):
    """Stored files that no row names."""
    database = sqlite3.connect(f"file:{folder}/service.sqlite3?mode=ro", uri=True)
    named = {row[0] for row in database.execute(
        "SELECT file FROM resources UNION SELECT answer FROM tasks UNION SELECT thumbnail FROM tasks")}
    database.close()
    stored = set(os.listdir(os.path.join(folder, "files"))) if os.path.isdir(os.path.join(folder, "files")) else set()
    return len(stored - named)


def start(binary, folder):
    process = subprocess.Popen([binary, "--data", folder], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    greeting = process.stdout.readline()
    if "listening on" not in greeting:
        sys.exit("The service did not start")
    return process, int(greeting.strip().rsplit(":", 1)[1])


def load(port, ca, devices, photo, reported, stop):
    def work(device):
        client = Client(port, ca, device)
        try:
            client.log_in()
            while not stop.is_set():
                source = client.upload(photo)
                task = client.call("POST", "/app/glimmer/tasks/segmentation", {"source_resource_id": source})["data"]["task_id"]
                while not stop.is_set():
                    state = client.call("GET", f"/app/glimmer/tasks/segmentation/{task}")["data"]["state"]
                    if state == 1:
                        reported[device].add(task)
                    if state != 0:
                        break
                    time.sleep(0.02)
        except (OSError, http.client.HTTPException, KeyError, ValueError):
            pass  # The kill.

    threads = [threading.Thread(target=work, args=(device,)) for device in devices]
    for thread in threads:
        thread.start()
    return threads


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("photo")
    parser.add_argument("--restarts", type=int, default=10)
    parser.add_argument("--clients", type=int, default=8)
    parser.add_argument("--seed", type=int, default=1)
    arguments = parser.parse_args()
    random.seed(arguments.seed)
    with open(arguments.photo, "rb") as file:
        photo = file.read()
    folder = tempfile.mkdtemp(prefix="crash-runs-")
    ca = os.path.join(folder, "certificate.pem")
    devices = [f"crash-run-device-{i}" for i in range(arguments.clients)]
    reported = {device: set() for device in devices}
    totals = {"done": 0, "missing": 0, "orphans": 0, "left": 0}

    process, port = start(arguments.binary, folder)
    for restart in range(1, arguments.restarts + 1):
        stop = threading.Event()
        threads = load(port, ca, devices, photo, reported, stop)
        time.sleep(random.uniform(1.5, 4.0))
        process.send_signal(signal.SIGKILL)
        process.wait()
        stop.set()
        for thread in threads:
            thread.join()
        left = orphans(folder)

        process, port = start(arguments.binary, folder)
        missing = 0
        done = 0
        for device in devices:
            client = Client(port, ca, device)
            client.log_in()
            kept = client.results()
            done += len(reported[device])
            missing += len(reported[device] - kept)
        found = orphans(folder)
        print(f"restart {restart}: reported done so far {done}, not in My Files {missing}, "
              f"files without a row after the kill {left}, after the restart {found}")
        totals.update(done=done, missing=missing)
        totals["orphans"] += found
        totals["left"] += left
    process.send_signal(signal.SIGTERM)
    process.wait()
    print(f"in all: {totals['done']} tasks reported done, {totals['missing']} of them not in My Files; "
          f"{totals['left']} files without a row after the kills, {totals['orphans']} after the restarts")
    print("data folder:", folder)


if __name__ == "__main__":
    main()
