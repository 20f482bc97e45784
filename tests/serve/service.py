"""Test support for the HTTP service: `velmora serve` started on a port of
127.0.0.1 (or ::1) that it picks, clients on it, and its stop.

The program is the one the build made, named by the environment variable
VELMORA_PROGRAM; the fonts are beside it."""

import http.client
import os
import re
import signal as signals
import socket
import subprocess
import time

PROGRAM = os.environ.get("VELMORA_PROGRAM", "velmora")
START_LIMIT = 30  # seconds for the service to say where it listens
STOP_LIMIT = 60


class Service:
    """One running `velmora serve`; stop() ends it with SIGTERM and returns
    its exit status."""

    def __init__(self, *arguments, listen="127.0.0.1:0"):
        self.process = subprocess.Popen(
            [PROGRAM, "serve", "--listen", listen, *arguments],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        first = self._first_line()
        match = re.fullmatch(r"listening on http://(\[[0-9a-f:.]+\]|[0-9.]+):(\d+)", first)
        if not match:
            self.process.kill()
            raise AssertionError("unexpected first line %r; stderr %r"
                                 % (first, self.process.stderr.read()))
        self.host = match.group(1).strip("[]")
        self.port = int(match.group(2))

    def _first_line(self):
        deadline = time.monotonic() + START_LIMIT
        line = b""
        while not line.endswith(b"\n") and time.monotonic() < deadline:
            byte = self.process.stdout.read(1)
            if not byte:
                break
            line += byte
        return line.decode().strip()

    def connection(self, timeout=120):
        return http.client.HTTPConnection(self.host, self.port, timeout=timeout)

    def request(self, method, target, body=None, headers=None, timeout=120):
        """(status, headers as a dict of lower-case names, body)."""
        connection = self.connection(timeout)
        try:
            connection.request(method, target, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
        finally:
            connection.close()

    def get(self, target, headers=None):
        return self.request("GET", target, headers=headers)

    def metric(self, name, timeout=120):
        """The value of a metric line of /metrics that starts with name."""
        status, _, body = self.request("GET", "/metrics", timeout=timeout)
        assert status == 200
        for line in body.decode().splitlines():
            if line.startswith(name + " "):
                return float(line.split()[-1])
        return 0.0

    def counted(self, name, expected, limit=10):
        """A request counter's value once it reaches expected, or after limit
        seconds: a request is counted when its answer has gone out, which can
        be a moment after the client has read it."""
        deadline = time.monotonic() + limit
        value = self.metric(name)
        while value < expected and time.monotonic() < deadline:
            time.sleep(0.01)
            value = self.metric(name)
        return value

    def wait_for_metric(self, name, at_least, limit=60):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            # A connection that a thread took just before it started drawing
            # waits for that drawing: ask again on another.
            try:
                if self.metric(name, timeout=2) >= at_least:
                    return True
            except (socket.timeout, ConnectionError):
                pass
            time.sleep(0.02)
        return False

    def signal(self, number=signals.SIGTERM):
        self.process.send_signal(number)

    def kill(self):
        """Ends a service that a failed test left running."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def stop(self, number=signals.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(number)
        try:
            status = self.process.wait(STOP_LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("the service did not stop within %d s" % STOP_LIMIT)
        self.output = self.process.stdout.read().decode()
        self.errors = self.process.stderr.read().decode()
        self.process.stdout.close()
        self.process.stderr.close()
        return status


def render(*arguments):
    """The PNG bytes `velmora render ... -o -` writes."""
    run = subprocess.run([PROGRAM, "render", "-o", "-", *arguments],
                         capture_output=True, timeout=60, check=False)
    assert run.returncode == 0, run.stderr
    return run.stdout


def command_failure(*arguments):
    """What `velmora render` says on standard error, without its prefix."""
    run = subprocess.run([PROGRAM, "render", "-o", "-", *arguments],
                         capture_output=True, timeout=60, check=False)
    assert run.returncode == 2, run
    return run.stderr.decode().replace("velmora: ", "", 1)


def read_response(stream):
    """One response (status, headers, body) read from a socket's file, for
    pipelined requests that http.client cannot send."""
    status_line = stream.readline()
    status = int(status_line.split()[1])
    headers = {}
    while True:
        line = stream.readline()
        if line in (b"\r\n", b"\n", b""):
            break
        name, _, value = line.decode().partition(":")
        headers[name.strip().lower()] = value.strip()
    body = stream.read(int(headers.get("content-length", "0")))
    return status, headers, body


def connect(service):
    return socket.create_connection((service.host, service.port), timeout=30)
