#!/usr/bin/python3
"""Drives the browser edition's page in headless chromium over the DevTools protocol, step by step from a script, and holds what it shows against composed frames.

Usage: page_driver.py SCRIPT OUT
  SCRIPT  one step a line (# starts a comment):
            open URL                 load the page (a fresh tab state)
            frame NAME EXPECTED      wait up to 15 s for the canvas to show the
                                     composed frame EXPECTED (a PNG), saving
                                     OUT/shot-NAME.png
            key CODE                 press and release a key (KeyboardEvent.code)
            click X Y                a left click at the game's screen point X, Y
            tap X Y                  a one-finger touch and its release at the
                                     game's screen point X, Y
            wheel up|down            one notch of the mouse wheel over the canvas
            button ID                a click on the page's button #ID
            pad N                    press and release button N (the W3C standard
                                     mapping's numbers) of a stand-in gamepad the
                                     page's navigator.getGamepads() then reports
            full-screen              the canvas must fill more of the screen than
                                     twice its size (in the browser's full screen)
            sound-at FRAMES          wait until the audio driver has mixed FRAMES
                                     sample frames
            sound FILE FRAMES        wait for the audio driver's first FRAMES mixed
                                     sample frames and write them to FILE as a WAV
            ended                    the page's end state is shown, the music
                                     stopped (its Web Audio context closed)
            again                    the end state's "Play again" loads the page
                                     afresh, up to its first frame
            figures FILE             the page's weight and time to first frame
                                     go to FILE as "name value" lines
            says TEXT                wait up to 15 s for the page's console to
                                     show the line TEXT (what the game prints on
                                     its standard streams arrives there), since
                                     the page was opened
  OUT     the folder for the shots and chromium's files

Every uncaught exception in the page (Runtime.exceptionThrown) is a failure.
Prints one line a step; the status is 0 only when every step held. The
comparison is ImageMagick's (compare -metric AE -fuzz 6%, 20 pixels at most),
as tests/outside/lib.sh compares the desktop's window.
"""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

FUZZ = "6%"
TOLERANCE = 20
WAIT_S = 15

# KeyboardEvent.code -> (key, windowsVirtualKeyCode)
KEYS = {
    "ArrowUp": ("ArrowUp", 38), "ArrowDown": ("ArrowDown", 40),
    "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39),
    "Space": (" ", 32), "Enter": ("Enter", 13), "Escape": ("Escape", 27),
    "Backspace": ("Backspace", 8), "Equal": ("=", 187), "Minus": ("-", 189),
    "NumpadAdd": ("+", 107), "NumpadSubtract": ("-", 109), "NumpadEnter": ("Enter", 13),
    "Numpad1": ("1", 97), "Numpad2": ("2", 98), "Numpad3": ("3", 99), "Numpad4": ("4", 100),
    "Numpad5": ("5", 101), "Numpad6": ("6", 102), "Numpad7": ("7", 103), "Numpad8": ("8", 104),
    "Numpad9": ("9", 105), "F11": ("F11", 122),
}


class Failed(Exception):
    pass


class Page:
    def __init__(self, out):
        self.out = out
        self.profile = tempfile.mkdtemp(prefix="noughts-chromium-")
        self.browser = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
             "--window-size=1024,768", "--screen-info={1280x1024}", "--autoplay-policy=no-user-gesture-required", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(out, "chromium.log"), "w"))
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or len(open(port_file).read().split()) < 1:
            if time.time() > deadline or self.browser.poll() is not None:
                raise Failed("chromium did not start (see %s/chromium.log)" % out)
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        pages = []
        while not pages:
            if time.time() > deadline:
                raise Failed("chromium shows no page to drive")
            pages = [t for t in json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
                     if t["type"] == "page"]
        self.ws = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=30)
        self.next_id = 0
        self.exceptions = []
        self.console = []
        self.call("Runtime.enable")
        self.call("Page.enable")

    def close(self):
        try:
            self.ws.close()
        finally:
            self.browser.terminate()
            try:
                self.browser.wait(10)
            except subprocess.TimeoutExpired:
                self.browser.kill()
                self.browser.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

    def handle(self, message):
        if message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.exceptions.append(text)
        elif message.get("method") == "Runtime.consoleAPICalled":
            words = [str(a.get("value", a.get("description", ""))) for a in message["params"]["args"]]
            self.console.append(" ".join(words))

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failed("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.handle(message)

    def js(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failed("the page could not evaluate %s: %s" % (expression, result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def wait(self, what, expression, seconds=WAIT_S):
        deadline = time.time() + seconds
        while True:
            value = self.js(expression)
            if value:
                return value
            if time.time() > deadline:
                raise Failed("waited %d s for %s" % (seconds, what))
            time.sleep(0.05)

    def canvas_shot(self, path):
        url = self.js("document.getElementById('canvas').toDataURL('image/png')")
        with open(path, "wb") as f:
            f.write(base64.b64decode(url.split(",", 1)[1]))

    def screen_to_page(self, x, y):
        box = self.js("(function(){var c=document.getElementById('canvas');var r=c.getBoundingClientRect();"
                      "return [r.left, r.top, r.width, r.height, c.width, c.height];})()")
        left, top, width, height, w, h = box
        return left + (x + 0.5) * width / w, top + (y + 0.5) * height / h

    def key(self, code):
        key, vk = KEYS[code]
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, code=code, key=key,
                      windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk)

    def mouse(self, kind, x, y, **extra):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, **extra)


def differing_pixels(shot, expected):
    run = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, shot, expected, "null:"],
                         capture_output=True, text=True)
    try:
        return int(float(run.stderr.split()[0]))
    except (IndexError, ValueError):
        return None


def write_wav(path, samples, rate, channels):
    data = struct.pack("<%dh" % len(samples), *samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * 2, channels * 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def step(page, out, words, figures):
    kind = words[0]
    if kind == "open":
        started = time.time()
        page.console = []
        page.call("Page.navigate", url=words[1])
        try:
            page.wait("the page's first frame", "window.noughtsFirstFrame !== undefined", 60)
        except Failed as e:
            state = page.js("[location.href, document.readyState, typeof Module === 'object' && !!Module.calledRun,"
                            " document.visibilityState]")
            raise Failed("%s (page %s, %s, the game %s, %s; exceptions: %s)" % (
                e, state[0], state[1], "started" if state[2] else "not started", state[3], page.exceptions))
        figures["first frame ms"] = round(page.js("window.noughtsFirstFrame"))
        figures["opened s"] = round(time.time() - started, 2)
        # The music's context as the game opened it, to see it closed at the end.
        page.js("window.noughtsAudio = Module.webAudio")
        return "opened %s, first frame after %d ms" % (words[1], figures["first frame ms"])
    if kind == "frame":
        name, expected = words[1], words[2]
        shot = os.path.join(out, "shot-%s.png" % name)
        deadline = time.time() + WAIT_S
        count = None
        while True:
            page.canvas_shot(shot)
            count = differing_pixels(shot, expected)
            if count is not None and count <= TOLERANCE:
                return "frame %s: matches (%d pixels differ)" % (name, count)
            if time.time() > deadline:
                raise Failed("frame %s: %s pixels differ from the composed frame (see %s and %s)"
                             % (name, count, shot, expected))
            time.sleep(0.1)
    if kind == "key":
        page.key(words[1])
        return "key %s" % words[1]
    if kind == "click":
        x, y = page.screen_to_page(int(words[1]), int(words[2]))
        page.mouse("mouseMoved", x, y)
        page.mouse("mousePressed", x, y, button="left", clickCount=1)
        page.mouse("mouseReleased", x, y, button="left", clickCount=1)
        return "click at %s,%s (page %.0f,%.0f)" % (words[1], words[2], x, y)
    if kind == "tap":
        x, y = page.screen_to_page(int(words[1]), int(words[2]))
        if not getattr(page, "touch", False):
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
            page.touch = True
        page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        return "tap at %s,%s (page %.0f,%.0f)" % (words[1], words[2], x, y)
    if kind == "wheel":
        x, y = page.screen_to_page(160, 120)
        page.mouse("mouseWheel", x, y, deltaX=0, deltaY=-100 if words[1] == "up" else 100)
        return "wheel %s" % words[1]
    if kind == "button":
        x, y = page.js("(function(){var r=document.getElementById(%s).getBoundingClientRect();"
                       "return [r.left + r.width / 2, r.top + r.height / 2];})()" % json.dumps(words[1]))
        page.mouse("mousePressed", x, y, button="left", clickCount=1)
        page.mouse("mouseReleased", x, y, button="left", clickCount=1)
        return "button %s" % words[1]
    if kind == "pad":
        # Held for two animation frames, then let go for two: the game reads
        # the pad once a frame, so it sees both.
        page.js("""(async function () {
            if (!window.standInPad) {
                window.standInPad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, function () { return { pressed: false, value: 0 }; }) };
                navigator.getGamepads = function () { return [window.standInPad]; };
            }
            var frames = function () { return new Promise(function (r) {
                requestAnimationFrame(function () { requestAnimationFrame(r); }); }); };
            var button = window.standInPad.buttons[%d];
            button.pressed = true; button.value = 1;
            await frames();
            button.pressed = false; button.value = 0;
            await frames();
            return true;
        })()""" % int(words[1]))
        return "pad button %s" % words[1]
    if kind == "full-screen":
        page.wait("the browser's full screen", "document.fullscreenElement !== null")
        width = page.wait("the canvas to fill the full screen",
                          "(function(){var w=document.getElementById('canvas').getBoundingClientRect().width;"
                          "return w > 640 ? w : 0;})()")
        return "full screen: the canvas is %d pixels wide" % width
    if kind == "sound-at":
        page.wait("%s mixed sample frames" % words[1], "(Module.soundRecorded || 0) >= %d" % int(words[1]), 60)
        return "sound: %s sample frames mixed" % words[1]
    if kind == "sound":
        path, frames = words[1], int(words[2])
        page.wait("%d mixed sample frames" % frames, "(Module.soundRecorded || 0) >= %d" % frames, 60)
        rate, channels = page.js("[Module.webAudio ? Module.webAudio.context.sampleRate : 0,"
                                 " Module.webAudio ? Module.webAudio.node.channelCount : 0]")
        samples = page.js("Array.from(Module.soundRecord)")
        rate = rate or 22050
        write_wav(path, samples, rate, 2)
        return "sound: %d sample frames at %d Hz to %s" % (len(samples) // 2, rate, path)
    if kind == "ended":
        page.wait("the page's end state", "window.noughtsEnded === true && !document.getElementById('ended').hidden")
        state = page.js("window.noughtsAudio ? window.noughtsAudio.context.state : 'never opened'")
        if state != "closed":
            raise Failed("the end state shows, but the music's Web Audio context is %s, not closed" % state)
        return "ended: the end state shows and the music stopped"
    if kind == "again":
        # The old page's mark goes with it: only a new page lacks it.
        page.js("window.noughtsOldPage = true")
        step(page, out, ["button", "again"], figures)
        page.wait("the page to start again",
                  "window.noughtsOldPage === undefined && window.noughtsFirstFrame !== undefined")
        return "again: the page started afresh"
    if kind == "figures":
        weight = page.js("performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))"
                         ".reduce(function(s,e){return s + (e.encodedBodySize || 0);}, 0)")
        with open(words[1], "w") as f:
            f.write("first-frame-ms %s\nloaded-bytes %s\n" % (figures.get("first frame ms"), weight))
        return "figures: first frame %s ms, %s bytes loaded" % (figures.get("first frame ms"), weight)
    if kind == "says":
        text = " ".join(words[1:])
        deadline = time.time() + WAIT_S
        while text not in page.console:
            if time.time() > deadline:
                raise Failed("waited %d s for the page to print the line: %s (it printed: %s)"
                             % (WAIT_S, text, json.dumps(page.console)))
            page.js("1")  # lets the console's messages arrive
            time.sleep(0.05)
        return "says: %s" % text
    raise Failed("unknown step: %s" % " ".join(words))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    script, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    figures = {}
    page = None
    status = 0
    try:
        page = Page(out)
        for line in open(script):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            print(step(page, out, words, figures), flush=True)
            if page.exceptions:
                raise Failed("uncaught exception in the page: %s" % page.exceptions[0])
        # Exceptions reported after the last step count too.
        page.js("1")
        if page.exceptions:
            raise Failed("uncaught exception in the page: %s" % page.exceptions[0])
    except Failed as e:
        print("FAIL: %s" % e, flush=True)
        status = 1
    finally:
        if page is not None:
            page.close()
    sys.exit(status)


if __name__ == "__main__":
    main()
