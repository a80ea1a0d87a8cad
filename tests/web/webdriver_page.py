#!/usr/bin/python3
"""Plays the browser edition's page in WebKitGTK (Safari's engine), its MiniBrowser driven by WebKitWebDriver over classic W3C WebDriver, the steps of tests/web/engine_steps.py.

Usage: webdriver_page.py SCRIPT OUT [SCRIPT OUT ...]
  Each script runs in turn in one MiniBrowser with its default settings (the
  engine's own autoplay rule among them), its shots and steps.log in its
  OUT; the driver's log goes to the first OUT. DISPLAY must name an X
  server (Xvfb): WebKitGTK has no headless mode.
Classic WebDriver has no log of the page's errors: they are collected by a
listener set once the page has loaded, so an error thrown while it loads is
seen only through what it stops (the first frame, a step).
"""
import json
import os
import socket
import subprocess
import time
import urllib.error
import urllib.request

import engine_steps
from page_driver import Failed

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

COLLECT_ERRORS = ("window.noughtsErrors = [];"
                  "window.addEventListener('error', function (e) {"
                  " window.noughtsErrors.push(e.error ? String(e.error) : e.message); });")


class WebKit:
    def __init__(self, log_folder):
        os.makedirs(log_folder, exist_ok=True)
        if not os.environ.get("DISPLAY"):
            raise Failed("WebKitGTK needs an X server: DISPLAY is not set")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        self.log = open(os.path.join(log_folder, "webkitwebdriver.log"), "w")
        self.driver = subprocess.Popen(["WebKitWebDriver", "--port=%d" % port],
                                       stdout=self.log, stderr=subprocess.STDOUT)
        self.base = "http://127.0.0.1:%d" % port
        self.session = None
        deadline = time.time() + 30
        while True:
            try:
                self.request("GET", "/status")
                break
            except (OSError, Failed):
                # The port was free when asked; one taken since stops the driver, and this says so.
                if time.time() > deadline or self.driver.poll() is not None:
                    self.close()
                    raise Failed("WebKitWebDriver did not answer within 30 s (see %s)" % self.log.name)
                time.sleep(0.1)
        try:
            self.session = "/session/" + self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}})["sessionId"]
        except (OSError, Failed) as e:
            self.close()
            raise Failed("WebKitWebDriver started no MiniBrowser: %s" % e)

    def request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as e:
            error = json.load(e).get("value", {})
            raise Failed("%s %s: %s: %s" % (method, path, error.get("error"), error.get("message")))

    def open(self, url):
        # Navigation returns once the page has loaded (the default page load strategy).
        self.request("POST", self.session + "/url", {"url": url})
        self.request("POST", self.session + "/execute/sync", {"script": COLLECT_ERRORS, "args": []})

    def script(self, expression):
        return self.request("POST", self.session + "/execute/sync", {"script": "return %s;" % expression, "args": []})

    def perform(self, sequences):
        self.request("POST", self.session + "/actions", {"actions": sequences})

    def errors(self):
        return engine_steps.value(self, "window.noughtsErrors || []")

    def close(self):
        try:
            if self.session is not None:
                self.request("DELETE", self.session)
        except (OSError, Failed):
            pass  # the driver goes below either way
        finally:
            self.driver.terminate()
            try:
                self.driver.wait(20)
            except subprocess.TimeoutExpired:
                self.driver.kill()
                self.driver.wait()
            self.log.close()


if __name__ == "__main__":
    engine_steps.main(WebKit, __doc__)
