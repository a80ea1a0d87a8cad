"""The steps the browser edition's page is played by in Firefox and WebKitGTK (tests/web/bidi_page.py, tests/web/webdriver_page.py): one script language, one frame comparison, whatever the engine.

A script is page_driver.py's language, the steps the other engines share
with chromium (# starts a comment):
  open URL             load the page, up to its first frame (60 s at most)
  frame NAME EXPECTED  wait up to 15 s for the canvas to show the composed
                       frame EXPECTED (a PNG), saving OUT/shot-NAME.png
  key CODE             press and release a key (KeyboardEvent.code)
  click X Y            a left click at the game's screen point X, Y
  music                the music has started: its Web Audio context runs
                       (after the first key: the browser's own autoplay rule)
  ended                the end state says "The game has ended", the music
                       stopped (its Web Audio context closed)

An engine is an object with:
  open(url)             navigate and wait for the load to complete
  script(expression)    the expression's value as JSON text (None when undefined)
  perform(sequences)    W3C action sequences (WebDriver's and BiDi's alike)
  errors()              the uncaught errors seen since the last open
  close()

main() runs the scripts given as pairs SCRIPT OUT, in turn, in one browser,
and writes each one's lines also to OUT/steps.log; a failed step ends its
script with a line "FAIL: ..." and the next script goes on. The status is 0
only when every script held.
"""
import base64
import json
import os
import sys
import time

# The comparison is chromium's page test's: the same ImageMagick fuzz and
# tolerance against the same composed frames.
from page_driver import WAIT_S, Failed, differing_pixels, TOLERANCE

# KeyboardEvent.code -> the WebDriver key value whose code it is. The Return
# key is U+E006: U+E007 ("Enter") is the keypad's in Gecko.
KEYS = {
    "ArrowUp": "\ue013", "ArrowDown": "\ue015", "ArrowLeft": "\ue012", "ArrowRight": "\ue014",
    "Space": " ", "Enter": "\ue006", "Escape": "\ue00c", "Backspace": "\ue003",
    "Equal": "=", "Minus": "-", "NumpadAdd": "\ue025", "NumpadSubtract": "\ue027",
}

ENDED_TEXT = "The game has ended"


def value(engine, expression):
    text = engine.script("JSON.stringify((%s))" % expression)
    return None if text is None else json.loads(text)


def wait(engine, what, expression, seconds=WAIT_S):
    deadline = time.time() + seconds
    while True:
        result = value(engine, expression)
        if result:
            return result
        if time.time() > deadline:
            raise Failed("waited %d s for %s" % (seconds, what))
        time.sleep(0.05)


def canvas_shot(engine, path):
    # The canvas's own pixels, at the screen's size: a window shot would be
    # the page's scaled copy.
    url = value(engine, "document.getElementById('canvas').toDataURL('image/png')")
    with open(path, "wb") as f:
        f.write(base64.b64decode(url.split(",", 1)[1]))


# The state of the music's Web Audio context. The driver's record of it is
# kept, to see it closed at the end: the driver forgets it once closed, and
# may make the context only at the first gesture.
AUDIO_STATE = ("(function () { var a = window.noughtsAudio = (window.Module && Module.webAudio) || window.noughtsAudio;"
               " return a && a.context ? a.context.state : 'not made yet'; })()")


def audio_state(engine):
    return value(engine, AUDIO_STATE)


def step(engine, out, words):
    kind = words[0]
    if kind == "open":
        started = time.time()
        engine.open(words[1])
        wait(engine, "the page's first frame", "window.noughtsFirstFrame !== undefined", 60)
        return "opened %s: first frame after %.1f s, the music's context %s" % (
            words[1], time.time() - started, audio_state(engine))
    if kind == "frame":
        name, expected = words[1], words[2]
        shot = os.path.join(out, "shot-%s.png" % name)
        deadline = time.time() + WAIT_S
        while True:
            canvas_shot(engine, shot)
            count = differing_pixels(shot, expected)
            if count is not None and count <= TOLERANCE:
                return "frame %s: matches (%d pixels differ)" % (name, count)
            if time.time() > deadline:
                raise Failed("frame %s: %s pixels differ from the composed frame (see %s and %s)"
                             % (name, count, shot, expected))
            time.sleep(0.1)
    if kind == "key":
        key = KEYS[words[1]]
        engine.perform([{"type": "key", "id": "keyboard",
                         "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}])
        audio_state(engine)  # keeps the driver's record of the music
        return "key %s" % words[1]
    if kind == "click":
        x, y = value(engine, "(function(){var c=document.getElementById('canvas');var r=c.getBoundingClientRect();"
                             "return [r.left + (%d + 0.5) * r.width / c.width, r.top + (%d + 0.5) * r.height / c.height];})()"
                     % (int(words[1]), int(words[2])))
        engine.perform([{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                         "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                                     {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])
        audio_state(engine)  # keeps the driver's record of the music
        return "click at %s,%s (page %d,%d)" % (words[1], words[2], x, y)
    if kind == "music":
        try:
            wait(engine, "the music to start", "%s === 'running'" % AUDIO_STATE)
        except Failed as e:
            raise Failed("%s (its Web Audio context is %s)" % (e, audio_state(engine)))
        return "music: its Web Audio context runs"
    if kind == "ended":
        # The words as the player sees them: innerText leaves out what is not shown.
        wait(engine, "the page to say: %s" % ENDED_TEXT,
             "window.noughtsEnded === true && document.getElementById('ended').innerText.indexOf(%s) >= 0"
             % json.dumps(ENDED_TEXT))
        state = audio_state(engine)
        if state != "closed":
            raise Failed("the end state shows, but the music's Web Audio context is %s, not closed" % state)
        return "ended: the page says %s, the music stopped" % ENDED_TEXT
    raise Failed("unknown step: %s" % " ".join(words))


def play(engine, script, out):
    """The steps of one script, its lines printed and kept in OUT/steps.log; 1 when all held."""
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "steps.log"), "w") as log:
        def say(line):
            print(line, flush=True)
            log.write(line + "\n")
        try:
            for line in open(script):
                words = line.split("#", 1)[0].split()
                if not words:
                    continue
                say(step(engine, out, words))
                errors = engine.errors()
                if errors:
                    raise Failed("uncaught exception in the page: %s" % errors[0])
            return 1
        except Failed as e:
            say("FAIL: %s" % e)
            return 0


def main(start, doc):
    """Runs the pairs SCRIPT OUT of the command line in the engine start(log_folder) gives."""
    pairs = sys.argv[1:]
    if not pairs or len(pairs) % 2:
        sys.exit(doc)
    engine = None
    held = 1
    try:
        engine = start(pairs[1])
        for script, out in zip(pairs[0::2], pairs[1::2]):
            print("== %s" % script, flush=True)
            held &= play(engine, script, out)
    except Failed as e:
        print("FAIL: %s" % e, flush=True)
        held = 0
    finally:
        if engine is not None:
            engine.close()
    sys.exit(0 if held else 1)
