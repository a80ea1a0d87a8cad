#!/usr/bin/python3
"""Drives the browser edition's page in headless chromium over the DevTools protocol, step by step from a script, and holds what it shows against composed frames.

Usage: page_driver.py [--default-autoplay] SCRIPT OUT
  --default-autoplay  chromium's own autoplay rule, as players have it (sound
                      starts at the first gesture), instead of sound at once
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
          The loading steps (tests/web/load_test.sh):
            before-load JS           JS runs in every page before its scripts
            throttle BYTES           the network at BYTES a second
            block PATTERN...         requests for these URLs fail (a network error)
            load URL                 load the page, not waiting for the game
            load-broken URL          the same, for a page that cannot start: what
                                     emscripten's loader throws is not a failure
            load-fails TEXT          the page's failure words, shown, hold TEXT
            progress                 the loading progress shows a part done, in kB or MB
            first-frame              the first frame shows and the progress is gone
            gesture                  a click on the page beside the game: the
                                     music's context is made and runs
            hide                     a tab in front hides the page: its music's
                                     context suspends and nothing is mixed
            show                     the page in front again: the context runs
                                     and mixes
            browser-suspends KEY     the context suspended as a browser does; the
                                     key KEY resumes it
          Input and the page as players meet them (page_test.sh's phone and
          laptop runs):
            device W H RATIO [mobile]  the tab's size in CSS pixels and its
                                     device pixel ratio; mobile: a phone's,
                                     with touch
            touch-cancel X Y         a touch at the game's point X, Y that the
                                     browser cancels (touchcancel)
            key CODE MOD...          the key with modifiers held (ctrl, alt,
                                     meta, shift)
            key-free CODE MOD...     the same, and its keydown must be left to
                                     the browser (its default not prevented)
            key-as CODE KEY          a key of another layout: its place CODE
                                     types KEY
            hold CODE | let-go CODE  a key's press alone, or its release alone
            mouse-button back|forward  the mouse's back or forward button
                                     pressed and released over the canvas
            wheel-by DELTA UNIT [N]  N wheel events (1) of DELTA in pixels,
                                     lines or pages over the canvas (positive
                                     is down)
            context-menu             a right click on the game opens no menu
                                     (its contextmenu event cancelled)
            focus ID|SELECTOR        the page's element takes the focus
            details-open             the notices' <details> is open
            windowed                 the browser's full screen is left
            blur | page-hidden       the window loses the focus, or the page is
                                     hidden (visibilitychange)
            again key                "Play again" has the focus in the end state,
                                     and Enter on it loads the page afresh
            sharp                    the canvas is a whole multiple of 320 x 240
                                     device pixels, and a screenshot at device
                                     pixels shows each game pixel as a whole
                                     square
            asleep MAX               over 60 animation frames with no input the
                                     page asks for at most MAX (its loop waits
                                     for events)
            moves X Y [X Y...]       the mouse moved over the game's points: the
                                     canvas is not drawn again and shows the
                                     browser's pointer
            pad-there                a stand-in gamepad is there, nothing pressed
                                     (its gamepadconnected sent, as a browser
                                     does once a button was pressed)
            frames-idle MAX          over 60 animation frames, each asked for by
                                     the page's loop, the canvas is drawn at
                                     most MAX times
            idle-busy FILE           the main thread's busy share over 10 s on
                                     the unchanged screen in a 640 x 520 tab,
                                     to FILE as "idle-busy-percent N"
  OUT     the folder for the shots and chromium's files

Every uncaught exception in the page (Runtime.exceptionThrown) is a failure.
Prints one line a step; the status is 0 only when every step held. The
comparison is ImageMagick's (compare -metric AE -fuzz 6%, 20 pixels at most),
as tests/outside/lib.sh compares the desktop's window.
"""
import base64
import json
import math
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


# Input.dispatchKeyEvent's modifier bits.
MODIFIERS = {"alt": 1, "ctrl": 2, "meta": 4, "shift": 8}
MORE_KEYS = {"AltLeft": ("Alt", 18), "ControlLeft": ("Control", 17), "ShiftLeft": ("Shift", 16),
                 "MetaLeft": ("Meta", 91), "Slash": ("/", 191), "BracketRight": ("]", 221)}
KEYS.update(MORE_KEYS)
# What a key types, for the keypress of a press.
TEXT = {"Enter": "\r", " ": " "}


class Failed(Exception):
    pass


class Page:
    def __init__(self, out, autoplay=True):
        self.out = out
        self.profile = tempfile.mkdtemp(prefix="noughts-chromium-")
        self.browser = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
             "--window-size=1024,768", "--screen-info={1280x1024}"]
            + (["--autoplay-policy=no-user-gesture-required"] if autoplay else []) + ["about:blank"],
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
        # The page's own requests for animation frames, counted; the steps
        # wait for frames through the browser's function, uncounted.
        self.call("Page.addScriptToEvaluateOnNewDocument", source="""(function () {
            var ask = window.requestAnimationFrame.bind(window);
            window.testAnimationFrame = ask;
            window.noughtsFramesAsked = 0;
            window.requestAnimationFrame = function (f) { window.noughtsFramesAsked++; return ask(f); };
        })();""")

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
        # A page that said it failed to load may throw from emscripten's loader after.
        if message.get("method") == "Runtime.exceptionThrown" and not getattr(self, "failed_to_load", False):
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

    def key(self, code, modifiers=(), kinds=("keyDown", "keyUp"), key=None):
        known, vk = KEYS.get(code, (None, 0))
        key = key or known
        mask = sum(MODIFIERS[m] for m in modifiers)
        for kind in kinds:
            extra = {}
            # The text makes a keypress: Enter and Space activate a focused control by it.
            if kind == "keyDown" and key in TEXT and not mask & (MODIFIERS["ctrl"] | MODIFIERS["alt"] | MODIFIERS["meta"]):
                extra["text"] = TEXT[key]
            self.call("Input.dispatchKeyEvent", type=kind, code=code, key=key, modifiers=mask,
                      windowsVirtualKeyCode=vk, nativeVirtualKeyCode=vk, **extra)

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


def sharp(page, out):
    """The canvas at whole device pixels: its size a multiple of the screen's,
    and its screenshot the frame scaled by that multiple, pixel for pixel."""
    left, top, width, height, ratio = page.js(
        "(function(){var r=document.getElementById('canvas').getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height, window.devicePixelRatio];})()")
    device_w, device_h = width * ratio, height * ratio
    k = round(device_w / 320)
    if abs(device_w - 320 * k) > 0.01 or abs(device_h - 240 * k) > 0.01 or k < 1:
        raise Failed("the canvas is %.2f x %.2f device pixels at ratio %s, not a whole multiple of 320 x 240"
                     % (device_w, device_h, ratio))
    frame = os.path.join(out, "sharp-frame.png")
    page.canvas_shot(frame)
    scaled = os.path.join(out, "sharp-expected.png")
    subprocess.run(["convert", frame, "-filter", "point", "-scale", "%d00%%" % k, scaled], check=True)
    # A margin of 2 device pixels around the canvas, the clip's corner on a
    # whole device pixel; the canvas is the crop of the screenshot that
    # matches best.
    x0, y0 = math.floor(left * ratio) - 2, math.floor(top * ratio) - 2
    x1, y1 = math.ceil((left + width) * ratio) + 2, math.ceil((top + height) * ratio) + 2
    data = page.call("Page.captureScreenshot", format="png", captureBeyondViewport=False,
                     clip={"x": x0 / ratio, "y": y0 / ratio, "width": (x1 - x0) / ratio,
                           "height": (y1 - y0) / ratio, "scale": 1})["data"]
    shot = os.path.join(out, "sharp-shot.png")
    with open(shot, "wb") as f:
        f.write(base64.b64decode(data))
    # The outer ring of game pixels left out: chromium's emulated ratio puts
    # the canvas on whole CSS pixels, not always on whole device pixels, and
    # blends its outer edge.
    inner = os.path.join(out, "sharp-expected-inner.png")
    subprocess.run(["convert", scaled, "-crop", "%dx%d+%d+%d" % (320 * k - 2 * k, 240 * k - 2 * k, k, k), "+repage",
                    inner], check=True)
    crop = os.path.join(out, "sharp-crop.png")
    best = None
    # Where the inner part should start, and the places around it, nearest first.
    ex, ey = round(left * ratio) - x0 + k, round(top * ratio) - y0 + k
    places = sorted(((dx, dy) for dx in range(x1 - x0 - 320 * k + 2 * k + 1)
                     for dy in range(y1 - y0 - 240 * k + 2 * k + 1)),
                    key=lambda p: abs(p[0] - ex) + abs(p[1] - ey))
    for dx, dy in places:
        subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (320 * k - 2 * k, 240 * k - 2 * k, dx, dy),
                        "+repage", crop], check=True)
        count = differing_pixels(crop, inner)
        if count is not None and (best is None or count < best):
            best = count
        if best is not None and best <= TOLERANCE or abs(dx - ex) + abs(dy - ey) > 4:
            break
    if best is None or best > TOLERANCE:
        raise Failed("the canvas at ratio %s is not the frame scaled %d times in whole squares: %s device pixels"
                     " differ at best (see %s and %s)" % (ratio, k, best, shot, scaled))
    return "sharp: %d x %d device pixels at ratio %s, each game pixel a %d x %d square" % (
        320 * k, 240 * k, ratio, k, k)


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
        # The music's context, made at the first gesture, kept to see it closed at the end.
        page.js("""(function () {
            var made = Module.webAudio;
            if (made) window.noughtsAudio = made;
            Object.defineProperty(Module, 'webAudio', { configurable: true,
                get: function () { return made; },
                set: function (audio) { made = audio; if (audio) window.noughtsAudio = audio; } });
        })()""")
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
        page.key(words[1], words[2:])
        return "key %s" % "+".join([m.capitalize() for m in words[2:]] + [words[1]])
    if kind == "click":
        x, y = page.screen_to_page(int(words[1]), int(words[2]))
        page.mouse("mouseMoved", x, y)
        page.mouse("mousePressed", x, y, button="left", clickCount=1)
        page.mouse("mouseReleased", x, y, button="left", clickCount=1)
        return "click at %s,%s (page %.0f,%.0f)" % (words[1], words[2], x, y)
    if kind == "moves":
        # The mouse across the game and back: the browser's pointer is the
        # cursor, so an unchanged screen is not drawn again.
        before = page.js("window.noughtsFramesShown")
        points = [(int(words[i]), int(words[i + 1])) for i in range(1, len(words) - 1, 2)]
        for gx, gy in points:
            page.mouse("mouseMoved", *page.screen_to_page(gx, gy))
        drawn = page.js("""(async function () {
            for (var i = 0; i < 4; i++) await new Promise(function (r) { testAnimationFrame(r); });
            return window.noughtsFramesShown;
        })()""") - before
        cursor = page.js("getComputedStyle(document.getElementById('canvas')).cursor")
        if cursor == "none":
            raise Failed("the canvas hides the browser's pointer (its cursor is none)")
        if drawn:
            raise Failed("%d mouse moves over an unchanged screen drew the canvas %d times (a cursor drawn into"
                         " the game's screen?)" % (len(points), drawn))
        return "%d mouse moves: the canvas not drawn, the browser's pointer shown (%s)" % (len(points), cursor)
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
    if kind in ("pad", "pad-there"):
        # The stand-in appears as a browser's pad does: its gamepadconnected
        # first, then what getGamepads() reports.
        page.js("""(function () {
            if (window.standInPad) return;
            window.standInPad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, function () { return { pressed: false, value: 0 }; }) };
            navigator.getGamepads = function () { return [window.standInPad]; };
            window.dispatchEvent(new Event('gamepadconnected'));
        })()""")
        if kind == "pad-there":
            return "a gamepad is there"
        # Held for two animation frames, then let go for two: the game reads
        # the pad once a frame, so it sees both.
        page.js("""(async function () {
            var frames = function () { return new Promise(function (r) {
                testAnimationFrame(function () { testAnimationFrame(r); }); }); };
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
        rate, channels = page.js("[Module.webAudio && Module.webAudio.context ? Module.webAudio.context.sampleRate : 0,"
                                 " Module.webAudio && Module.webAudio.node ? Module.webAudio.node.channelCount : 0]")
        samples = page.js("Array.from(Module.soundRecord)")
        rate = rate or 22050
        write_wav(path, samples, rate, 2)
        return "sound: %d sample frames at %d Hz to %s" % (len(samples) // 2, rate, path)
    if kind == "ended":
        page.wait("the page's end state", "window.noughtsEnded === true && !document.getElementById('ended').hidden")
        state = page.js("window.noughtsAudio && window.noughtsAudio.context ? window.noughtsAudio.context.state : 'never opened'")
        if state != "closed":
            raise Failed("the end state shows, but the music's Web Audio context is %s, not closed" % state)
        if page.js("document.getElementById('canvas').getBoundingClientRect().height > 0"):
            raise Failed("the end state shows, but so does the game's canvas")
        return "ended: the end state shows and the music stopped"
    if kind == "again":
        # The old page's mark goes with it: only a new page lacks it.
        page.js("window.noughtsOldPage = true")
        if words[1:] == ["key"]:
            focused = page.js("document.activeElement ? document.activeElement.id || document.activeElement.tagName : null")
            if focused != "again":
                raise Failed("the end state's \"Play again\" does not have the focus (%s has)" % focused)
            page.key("Enter")
        else:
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
    # Input and the page as players meet them (page_test.sh's phone and laptop runs).
    if kind == "device":
        width, height, ratio = int(words[1]), int(words[2]), float(words[3])
        mobile = words[4:] == ["mobile"]
        page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=mobile)
        if mobile:
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
            page.touch = True
        return "device %d x %d at ratio %s%s" % (width, height, ratio, ", a phone" if mobile else "")
    if kind == "touch-cancel":
        x, y = page.screen_to_page(int(words[1]), int(words[2]))
        if not getattr(page, "touch", False):
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
            page.touch = True
        page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        page.call("Input.dispatchTouchEvent", type="touchCancel", touchPoints=[])
        return "touch at %s,%s cancelled" % (words[1], words[2])
    if kind == "key-free":
        code, modifiers = words[1], words[2:]
        name = "+".join([m.capitalize() for m in modifiers] + [code])
        page.js("window.noughtsKeyKept = undefined; window.addEventListener('keydown', function (e) { window.noughtsKeyKept = e.defaultPrevented; },"
                " { once: true })")
        page.key(code, modifiers)
        kept = page.wait("the keydown of %s to arrive" % name,
                         "window.noughtsKeyKept === undefined ? null : String(window.noughtsKeyKept)")
        if kept == "true":
            raise Failed("%s was kept from the browser (its default prevented)" % name)
        return "key %s, left to the browser" % name
    if kind == "key-as":
        page.key(words[1], key=words[2])
        return "key %s typing %s" % (words[1], words[2])
    if kind in ("hold", "let-go"):
        page.key(words[1], kinds=("keyDown",) if kind == "hold" else ("keyUp",))
        return "%s %s" % (kind, words[1])
    if kind == "mouse-button":
        # Made in the page: chromium's own back and forward would leave it.
        button = {"back": 3, "forward": 4}[words[1]]
        x, y = page.screen_to_page(160, 120)
        page.js("""(function () {
            var canvas = document.getElementById('canvas');
            ['mousedown', 'mouseup'].forEach(function (type) {
                canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, button: %d,
                    buttons: %d, clientX: %f, clientY: %f }));
            });
            return true;
        })()""" % (button, 8 if button == 3 else 16, x, y))
        return "mouse button %s" % words[1]
    if kind == "wheel-by":
        delta, unit = float(words[1]), words[2]
        count = int(words[3]) if len(words) > 3 else 1
        x, y = page.screen_to_page(160, 120)
        for _ in range(count):
            if unit == "pixels":
                page.mouse("mouseWheel", x, y, deltaX=0, deltaY=delta)
            else:
                # Chromium's own wheel is in pixels: other units as Firefox sends them.
                page.js("document.getElementById('canvas').dispatchEvent(new WheelEvent('wheel', { bubbles: true,"
                        " cancelable: true, deltaY: %f, deltaMode: %d, clientX: %f, clientY: %f }))"
                        % (delta, {"lines": 1, "pages": 2}[unit], x, y))
        return "wheel by %s %s%s" % (words[1], unit, " x %d" % count if count > 1 else "")
    if kind == "context-menu":
        page.js("window.noughtsMenu = undefined; window.addEventListener('contextmenu', function (e) {"
                " window.noughtsMenu = e.defaultPrevented; }, { once: true })")
        x, y = page.screen_to_page(160, 120)
        page.mouse("mousePressed", x, y, button="right", clickCount=1)
        page.mouse("mouseReleased", x, y, button="right", clickCount=1)
        opened = page.wait("the game's contextmenu event",
                           "window.noughtsMenu === undefined ? null : String(!window.noughtsMenu)")
        if opened == "true":
            raise Failed("a press held on the game opens the browser's menu (its contextmenu is not cancelled)")
        return "context menu: none over the game"
    if kind == "focus":
        # An id, or else a selector ("#" would start a comment in the script).
        if not page.js("(function(){var e=document.getElementById(%s)||document.querySelector(%s);e.focus();"
                       "return document.activeElement === e;})()" % (json.dumps(words[1]), json.dumps(words[1]))):
            raise Failed("%s cannot take the focus" % words[1])
        return "focus on %s" % words[1]
    if kind == "details-open":
        page.wait("the notices (details) to open", "document.querySelector('details').open")
        return "details: open"
    if kind == "windowed":
        page.wait("the browser's full screen to end", "document.fullscreenElement === null")
        return "windowed"
    if kind == "blur":
        page.js("window.dispatchEvent(new FocusEvent('blur')); true")
        return "blur: the window lost the focus"
    if kind == "page-hidden":
        # As a switch to another tab or app hides it, then shows it again.
        page.js("""(function () {
            var set = function (hidden) {
                Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
                Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible',
                    configurable: true });
                document.dispatchEvent(new Event('visibilitychange'));
            };
            set(true);
            set(false);
            delete document.hidden;
            delete document.visibilityState;
            return true;
        })()""")
        return "page hidden and shown again"
    if kind == "sharp":
        return sharp(page, out)
    if kind in ("frames-idle", "asleep"):
        most = int(words[1])
        drawn, asked = page.js("""(async function () {
            var drawn = window.noughtsFramesShown, asked = window.noughtsFramesAsked;
            for (var i = 0; i < 60; i++) await new Promise(function (r) { testAnimationFrame(r); });
            return [window.noughtsFramesShown - drawn, window.noughtsFramesAsked - asked];
        })()""")
        if kind == "asleep":
            if asked > most:
                raise Failed("the page asked for %d animation frames in 60 of an unchanged screen with no input"
                             " (at most %d): its loop does not wait for events" % (asked, most))
            return "asleep: %d animation frames asked for in 60" % asked
        # Frames the loop did not run in would show nothing of the driver.
        if asked < 30:
            raise Failed("the page's loop ran in only %d of 60 animation frames: its drawing was not measured" % asked)
        if drawn > most:
            raise Failed("the canvas was drawn %d times in 60 animation frames of an unchanged screen (at most %d)"
                         % (drawn, most))
        return "idle: drawn %d times in 60 animation frames" % drawn
    if kind == "idle-busy":
        page.call("Emulation.setDeviceMetricsOverride", width=640, height=520, deviceScaleFactor=1, mobile=False)
        page.call("Performance.enable", timeDomain="timeTicks")

        def busy():
            metrics = {m["name"]: m["value"] for m in page.call("Performance.getMetrics")["metrics"]}
            return metrics["TaskDuration"], metrics["Timestamp"]
        # The window's length is the measurement itself, not a wait for a condition.
        busy0, at0 = busy()
        time.sleep(10)
        busy1, at1 = busy()
        percent = 100.0 * (busy1 - busy0) / (at1 - at0)
        with open(words[1], "w") as f:
            f.write("idle-busy-percent %.1f\n" % percent)
        return "idle: the main thread busy %.1f %% of %.1f s" % (percent, at1 - at0)
    # Loading, failure and the sound's life in a hidden page (tests/web/load_test.sh).
    if kind == "before-load":
        page.call("Page.addScriptToEvaluateOnNewDocument", source=" ".join(words[1:]))
        return "before load: %s" % " ".join(words[1:])
    if kind == "throttle":
        page.call("Network.enable")
        page.call("Network.emulateNetworkConditions", offline=False, latency=0,
                  downloadThroughput=int(words[1]), uploadThroughput=int(words[1]))
        return "network at %s bytes a second" % words[1]
    if kind == "block":
        page.call("Network.enable")
        page.call("Network.setBlockedURLs", urls=words[1:])
        return "blocked: %s" % " ".join(words[1:])
    if kind in ("load", "load-broken"):
        page.failed_to_load = kind == "load-broken"
        page.console = []
        page.call("Page.navigate", url=words[1])
        page.wait("the page to load", "document.readyState !== 'loading'")
        return "loaded %s" % words[1]
    if kind == "load-fails":
        text = " ".join(words[1:])
        said = page.wait("the page to say: %s" % text,
                         "(function(){var e=document.getElementById('load-failed');"
                         "return e && !e.hidden && e.offsetParent !== null && e.textContent.indexOf(%s) >= 0"
                         " ? e.textContent : '';})()" % json.dumps(text))
        return "says: %s" % said
    if kind == "progress":
        shown = page.wait("the loading progress",
                          "(function(){var e=document.getElementById('loading'),b=document.getElementById('loading-bar');"
                          "return e && !e.hidden && e.offsetParent !== null && b.value > 0 && b.value < b.max"
                          " && /[0-9] (kB|MB) of [0-9]/.test(e.textContent) ? e.textContent : '';})()")
        return "progress: %s" % shown
    if kind == "first-frame":
        page.wait("the page's first frame", "window.noughtsFirstFrame !== undefined", 60)
        gone = page.js("(function(){var e=document.getElementById('loading');return e.hidden || e.offsetParent === null;})()")
        if not gone:
            raise Failed("the first frame shows, but so does the loading progress")
        return "first frame, the loading progress gone"
    if kind == "hide":
        # A new tab in front hides the page, as a player's other tab does.
        page.other = page.call("Target.createTarget", url="about:blank")["targetId"]
        page.wait("the page to be hidden", "document.visibilityState === 'hidden'")
        page.wait("the music's context to suspend in the hidden page",
                  "Module.webAudio && Module.webAudio.context.state === 'suspended'")
        # Four buffers' time: a running context would have mixed at least one.
        mixed = page.js("""(async function () {
            var a = Module.webAudio, before = Module.soundMixed;
            var ms = 4000 * a.node.bufferSize / a.context.sampleRate;
            await new Promise(function (r) { setTimeout(r, ms); });
            return [before, Module.soundMixed, ms];
        })()""")
        if mixed[1] != mixed[0]:
            raise Failed("the page is hidden and its context suspended, but %d sample frames were mixed in %d ms"
                         % (mixed[1] - mixed[0], mixed[2]))
        return "hidden: the context suspended, nothing mixed in %d ms" % mixed[2]
    if kind == "show":
        page.call("Target.closeTarget", targetId=page.other)
        page.wait("the page to be shown again", "document.visibilityState === 'visible'")
        page.wait("the music's context to run again", "Module.webAudio.context.state === 'running'")
        before = page.js("Module.soundMixed")
        page.wait("the music to be mixed again", "Module.soundMixed > %d" % before)
        return "shown: the context runs and mixes again"
    if kind == "gesture":
        # A click on the page beside the game: the player's first gesture, which lets sound start.
        page.mouse("mousePressed", 2, 2, button="left", clickCount=1)
        page.mouse("mouseReleased", 2, 2, button="left", clickCount=1)
        page.wait("the music's context to start at the first gesture",
                  "Module.webAudio && Module.webAudio.context && Module.webAudio.context.state === 'running'")
        return "gesture: a click beside the game; the music's context runs"
    if kind == "browser-suspends":
        # As a browser suspends (or iOS interrupts) the sound: the next gesture resumes it.
        page.js("Module.webAudio.context.suspend().then(function () { return true; })")
        page.wait("the context to suspend", "Module.webAudio.context.state === 'suspended'")
        page.key(words[1])
        page.wait("the context to resume at the key %s" % words[1], "Module.webAudio.context.state === 'running'")
        return "suspended by the browser, resumed by the key %s" % words[1]
    raise Failed("unknown step: %s" % " ".join(words))


def main():
    args = sys.argv[1:]
    autoplay = True
    if args and args[0] == "--default-autoplay":
        autoplay = False
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    script, out = args
    os.makedirs(out, exist_ok=True)
    figures = {}
    page = None
    status = 0
    try:
        page = Page(out, autoplay)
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
