#!/usr/bin/python3
"""Plays the browser edition's page in headless Firefox ESR (Gecko) over WebDriver BiDi, the steps of tests/web/engine_steps.py.

Usage: bidi_page.py SCRIPT OUT [SCRIPT OUT ...]
  Each script runs in turn in one headless firefox-esr with a fresh profile
  and its default settings (the browser's own autoplay rule among them), its
  shots and steps.log in its OUT; the browser's log goes to the first OUT.
Firefox serves BiDi itself on --remote-debugging-port: no geckodriver.
"""
import json
import os
import shutil
import re
import subprocess
import tempfile
import time

import websocket

import engine_steps
from page_driver import Failed


class Firefox:
    def __init__(self, log_folder):
        os.makedirs(log_folder, exist_ok=True)
        self.profile = tempfile.mkdtemp(prefix="noughts-firefox-")
        self.log = open(os.path.join(log_folder, "firefox.log"), "w")
        self.browser = subprocess.Popen(
            ["firefox-esr", "--headless", "--remote-debugging-port", "0", "--profile", self.profile,
             "--no-remote", "--width", "1024", "--height", "768"],
            stdout=self.log, stderr=subprocess.STDOUT)
        # Port 0: the browser takes a free one and names it in its log.
        deadline = time.time() + 60
        while True:
            served = re.search(r"WebDriver BiDi listening on (ws://\S+)", open(self.log.name).read())
            if served:
                break
            if time.time() > deadline or self.browser.poll() is not None:
                self.close()
                raise Failed("firefox-esr did not serve WebDriver BiDi within 60 s (see %s)" % self.log.name)
            time.sleep(0.1)
        self.next_id = 0
        self.uncaught = []
        try:
            # The server refuses a handshake that carries an Origin header.
            # On a loaded machine (load average 30) the first answer took over a minute.
            self.ws = websocket.create_connection(served.group(1) + "/session", suppress_origin=True, timeout=120)
            self.call("session.new", capabilities={})
            self.call("session.subscribe", events=["log.entryAdded"])
            self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        except (OSError, websocket.WebSocketException, Failed) as e:
            self.close()
            raise Failed("firefox-esr took no WebDriver BiDi session: %s" % e)

    def handle(self, message):
        params = message.get("params", {})
        # The page's uncaught errors; the game's own console.error lines are of type "console".
        if message.get("method") == "log.entryAdded" and params.get("type") == "javascript":
            self.uncaught.append(params.get("text"))

    def call(self, method, **params):
        self.next_id += 1
        try:
            self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
            while True:
                message = json.loads(self.ws.recv())
                if message.get("id") == self.next_id:
                    break
                self.handle(message)
        except (OSError, websocket.WebSocketException) as e:
            raise Failed("firefox-esr did not answer %s: %s" % (method, e or type(e).__name__))
        if message.get("type") == "error":
            raise Failed("%s: %s: %s" % (method, message.get("error"), message.get("message")))
        return message.get("result", {})

    def open(self, url):
        self.uncaught = []
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def script(self, expression):
        result = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=False)
        if result.get("type") == "exception":
            raise Failed("the page could not evaluate %s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def perform(self, sequences):
        self.call("input.performActions", context=self.context, actions=sequences)

    def errors(self):
        self.script("1")  # lets the log's entries arrive
        return self.uncaught

    def close(self):
        try:
            if getattr(self, "ws", None) is not None:
                self.ws.close()
        finally:
            self.browser.terminate()
            try:
                self.browser.wait(20)
            except subprocess.TimeoutExpired:
                self.browser.kill()
                self.browser.wait()
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)


if __name__ == "__main__":
    engine_steps.main(Firefox, __doc__)
