"""Headless Chromium for the service's tests: its flags, and a browser driven
through the DevTools protocol over a pipe (--remote-debugging-pipe: commands
on the browser's descriptor 3, answers and events on 4, each a JSON text
ended by a NUL byte), so that a test can load a page, run script in it,
type and take a screenshot with nothing but the standard library."""

import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

BROWSER = os.environ.get("VELMORA_BROWSER") or shutil.which("chromium") or "/usr/bin/chromium"
COMMAND_LIMIT = 60  # seconds for the browser to answer one command


def browser_flags(profile):
    flags = ["--headless", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             "--disable-quic", "--user-data-dir=" + profile]
    # The sandbox needs a user other than root.
    return flags + ["--no-sandbox"] if os.geteuid() == 0 else flags


def browser_environment(directory):
    """The browser's environment with its temporary files (the directory of
    its singleton socket among them) in directory, removed with it, rather
    than left in /tmp by every run that ends the browser."""
    return dict(os.environ, TMPDIR=directory)


class BrowserError(AssertionError):
    pass


class Browser:
    """One browser with one page; close() ends it."""

    def __init__(self, width=1280, height=900):
        self.profile = tempfile.TemporaryDirectory()
        commands_in, self._commands = os.pipe()
        self._answers, answers_out = os.pipe()

        def descriptors():
            # Through descriptors above 4, in case the pipes were given 3 or 4.
            high = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (commands_in, answers_out)]
            for number, fd in zip((3, 4), high):
                os.dup2(fd, number)

        self.process = subprocess.Popen(
            [BROWSER, *browser_flags(self.profile.name), "--remote-debugging-pipe",
             "--window-size=%d,%d" % (width, height), "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(3, 4), preexec_fn=descriptors, env=browser_environment(self.profile.name))
        os.close(commands_in)
        os.close(answers_out)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        try:
            target = self.command("Target.createTarget", url="about:blank")["targetId"]
            self.session = self.command("Target.attachToTarget", targetId=target,
                                        flatten=True)["sessionId"]
            for domain in ("Page", "Runtime"):
                self.command(domain + ".enable", session=True)
            self.command("Emulation.setDeviceMetricsOverride", session=True, width=width,
                         height=height, deviceScaleFactor=1, mobile=False)
        except BaseException:
            self.close()
            raise

    def _message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError("the browser did not answer in time")
            ready, _, _ = select.select([self._answers], [], [], left)
            if ready:
                chunk = os.read(self._answers, 1 << 16)
                if not chunk:
                    raise BrowserError("the browser ended")
                self._buffer += chunk
        text, _, self._buffer = self._buffer.partition(b"\0")
        return json.loads(text)

    def command(self, method, session=False, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + COMMAND_LIMIT
        while True:
            answer = self._message(deadline)
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError("%s: %s" % (method, answer["error"]))
                return answer["result"]
            self.events.append(answer)

    def evaluate(self, expression):
        """The value of a script expression in the page (a promise awaited)."""
        result = self.command("Runtime.evaluate", session=True, expression=expression,
                              awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise BrowserError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, limit=30):
        """Waits until the expression is true in the page; its last value."""
        deadline = time.monotonic() + limit
        while True:
            value = self.evaluate(expression)
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.05)

    def before_each_page(self, script):
        """Script run in every page before its own (as the browser's own,
        outside the page's Content-Security-Policy)."""
        self.command("Page.addScriptToEvaluateOnNewDocument", session=True, source=script)

    def open(self, url, limit=30):
        """Loads the URL afresh (also when only its fragment differs from the
        page's: through a blank page) and waits for its load event."""
        for address in ("about:blank", url):
            self.events = [event for event in self.events
                           if event.get("method") != "Page.loadEventFired"]
            self.command("Page.navigate", session=True, url=address)
            deadline = time.monotonic() + limit
            while not any(event.get("method") == "Page.loadEventFired" for event in self.events):
                self.events.append(self._message(deadline))

    def type(self, selector, text):
        """Focuses the element, selects what it holds and types the text over
        it, as a user's keyboard would (input events)."""
        self.evaluate("(() => { const e = document.querySelector(%s); e.focus(); e.select(); })()"
                      % json.dumps(selector))
        self.command("Input.insertText", session=True, text=text)

    def screenshot(self):
        """The PNG bytes of the page as it is shown."""
        return base64.b64decode(
            self.command("Page.captureScreenshot", session=True, format="png")["data"])

    def exceptions(self):
        return [event["params"] for event in self.events
                if event.get("method") == "Runtime.exceptionThrown"]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        os.close(self._commands)
        os.close(self._answers)
        self.profile.cleanup()
