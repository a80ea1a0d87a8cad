# Plays the emulated console game from gdb: at every SDL_Flip it saves the screen and writes the next pad state into the stand-in /dev/GPIO; at the hand-off it notes the calls and ends the game before its exec.
#
# Loaded by gdb-multiarch (gdb -x pad_driver.py) attached to qemu-arm's
# debugger port, with the unstripped program's symbols. Settings come from the
# environment:
#   PAD_DEVICE   the stand-in for /dev/GPIO: a regular file rewritten in place
#   PAD_SCRIPT   pad states, one per flip, separated by spaces; a state is "-"
#                (nothing pressed) or button names joined by "+", and may be
#                followed by "@" and touchscreen samples to write at that flip
#                (see touch_records)
#   PAD_TOUCH    the FIFO standing in for the touchscreen, or empty
#   PAD_FRAMES   folder for the screens, frame-N.ppm for the N-th flip (from 0)
#   PAD_UNUSED   the bits the console's pad sets beyond its 19 buttons
#                (the F-100 reads them as 1); written with every state
#   PAD_HANDOFF  file for the hand-off's calls, one line each, in the order
#                they come: "Mix_CloseAudio", "chdir PATH", and last
#                "execve PATH ARGUMENT... NULL"
#   PAD_SWI_CHDIR, PAD_SWI_EXECVE  the addresses of the program's system-call
#                instructions for chdir and execve (swi 0x90000c, 0x90000b),
#                separated by spaces
# The state written at flip N is what the game reads before it draws flip N+1,
# so frame N+1 shows what it did. Nothing is timed: the game is stopped while
# its pad changes and its screen is read.
#
# The hand-off is caught at the system calls themselves, whatever C function
# makes them: qemu carries chdir and execve out on this machine's own paths,
# so the execve is never let through (the program is killed there) and the
# chdir's path is taken from its argument.
import os
import stat
import struct

import gdb

BUTTONS = {
    "UP": 0, "UPLEFT": 1, "LEFT": 2, "DOWNLEFT": 3, "DOWN": 4, "DOWNRIGHT": 5,
    "RIGHT": 6, "UPRIGHT": 7, "START": 8, "SELECT": 9, "L": 10, "R": 11,
    "A": 12, "B": 13, "X": 14, "Y": 15, "VOLUP": 16, "VOLDOWN": 17, "STICK": 18,
}
# Flips allowed after the script's last state before the driver gives up.
SPARE_FLIPS = 5


def pad_word(state):
    word = int(os.environ.get("PAD_UNUSED", "0"), 0)
    if state != "-":
        for name in state.split("+"):
            word |= 1 << BUTTONS[name]
    return word


def write_pad(path, word):
    # In place, as the device keeps one word: the game reads offset 0.
    with open(path, "r+b") as device:
        device.write(struct.pack("<I", word))


# The pressure of a firm touch: above the driver's threshold of 35000.
FIRM = 40000


def touch_records(samples):
    """The bytes of a step's samples, separated by ",", each perhaps "N*" times:
    "X:Y" a firm touch at raw X, Y; "P:X:Y" the same at pressure P, and
    "P:X:Y:8" as an 8-byte record without a time stamp; "up" a release;
    "hHEX" the bytes themselves (short records, garbage). A record is 16
    bytes: pressure, x, y, a pad word, a time stamp of two words."""
    data = b""
    for sample in samples.split(","):
        times, _, sample = sample.rpartition("*")
        if sample == "up":
            record = struct.pack("<4H2I", 0, 0, 0, 0, 0, 0)
        elif sample.startswith("h"):
            record = bytes.fromhex(sample[1:])
        else:
            numbers = [int(n) for n in sample.split(":")]
            if len(numbers) == 2:
                numbers.insert(0, FIRM)
            length = numbers[3] if len(numbers) > 3 else 16
            record = struct.pack("<4H2I", numbers[0], numbers[1], numbers[2], 0, 0x3E8, 0x2A)[:length]
        data += record * int(times or 1)
    return data


def save_screen(path):
    # SDL 1.2's SDL_Surface: flags, format, w, h, pitch (16 bits), pixels.
    surface = int(gdb.parse_and_eval("$r0")) & 0xFFFFFFFF
    inferior = gdb.selected_inferior()
    _, _, width, height, pitch, pixels = struct.unpack("<IIiiH2xI", bytes(inferior.read_memory(surface, 24)))
    data = bytes(inferior.read_memory(pixels, pitch * height))
    rgb = bytearray(width * height * 3)
    at = 0
    for row in range(height):
        line = struct.unpack_from("<%dH" % width, data, row * pitch)
        for value in line:
            # 5-6-5 widened by repeating the top bits, as an X server shows it.
            red, green, blue = value >> 11, (value >> 5) & 0x3F, value & 0x1F
            rgb[at] = red << 3 | red >> 2
            rgb[at + 1] = green << 2 | green >> 4
            rgb[at + 2] = blue << 3 | blue >> 2
            at += 3
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(rgb)


def read_string(address):
    text = bytearray()
    inferior = gdb.selected_inferior()
    while len(text) < 4096:
        byte = bytes(inferior.read_memory(address + len(text), 1))
        if byte == b"\0":
            break
        text += byte
    return text.decode("latin-1")


def register(name):
    return int(gdb.parse_and_eval("$" + name)) & 0xFFFFFFFF


def execve_line():
    # execve(path, argv, envp) at its swi: r0 the path, r1 the NULL-ended list.
    words = ["execve", read_string(register("r0"))]
    argv = register("r1")
    inferior = gdb.selected_inferior()
    for index in range(64):
        (pointer,) = struct.unpack("<I", bytes(inferior.read_memory(argv + 4 * index, 4)))
        if pointer == 0:
            words.append("NULL")
            break
        words.append(read_string(pointer))
    return " ".join(words)


class NotingBreakpoint(gdb.Breakpoint):
    """Notes a call in the hand-off log and lets the game go on."""

    def __init__(self, location, log, note):
        super().__init__(location, internal=True)
        self.log = log
        self.note = note

    def stop(self):
        self.log.write(self.note() + "\n")
        self.log.flush()
        return False


def addresses(name):
    return [int(word, 16) for word in os.environ.get(name, "").split()]


def main():
    device = os.environ["PAD_DEVICE"]
    touch_path = os.environ.get("PAD_TOUCH", "")
    touch = None
    if touch_path and stat.S_ISFIFO(os.stat(touch_path).st_mode):
        # Held open for reading and writing before the game opens it: the
        # game's reads then find nothing rather than an end of file, and
        # the samples written wait in the pipe until it reads them.
        touch = os.open(touch_path, os.O_RDWR | os.O_NONBLOCK)
    script = os.environ["PAD_SCRIPT"].split()
    frames = os.environ["PAD_FRAMES"]
    log = open(os.environ["PAD_HANDOFF"], "w")
    chdir_calls = addresses("PAD_SWI_CHDIR")
    execve_calls = addresses("PAD_SWI_EXECVE")
    if not chdir_calls or not execve_calls:
        print("pad driver: no chdir or execve system call given (PAD_SWI_CHDIR, PAD_SWI_EXECVE)")
        gdb.execute("kill")
        return
    gdb.execute("set pagination off")
    gdb.Breakpoint("SDL_Flip", internal=True)
    NotingBreakpoint("Mix_CloseAudio", log, lambda: "Mix_CloseAudio")
    for address in chdir_calls:
        NotingBreakpoint("*0x%x" % address, log, lambda: "chdir " + read_string(register("r0")))
    for address in execve_calls:
        gdb.Breakpoint("*0x%x" % address, internal=True)
    flip = 0
    while True:
        try:
            gdb.execute("continue", to_string=True)
        except gdb.error as error:
            # The game ended without reaching an execve: the port is gone.
            print("pad driver: the game left after %d flips (%s)" % (flip, str(error).strip()))
            return
        if not gdb.selected_inferior().pid:
            print("pad driver: the game left after %d flips" % flip)
            return
        if register("pc") in execve_calls:
            # The hand-off: noted, then ended here, before the kernel (this
            # machine's, under qemu) would run whatever the path names.
            log.write(execve_line() + "\n")
            log.close()
            print("pad driver: the game left after %d flips (stopped at its execve)" % flip)
            gdb.execute("kill")
            return
        save_screen(os.path.join(frames, "frame-%d.ppm" % flip))
        if flip < len(script):
            state, _, samples = script[flip].partition("@")
            write_pad(device, pad_word(state))
            if samples == "gone":
                # The device goes away: the game's reads find an end of file.
                os.close(touch)
                touch = None
            elif samples:
                data = touch_records(samples)
                if os.write(touch, data) != len(data):
                    print("pad driver: the touchscreen's pipe took less than the step's samples")
        elif flip >= len(script) + SPARE_FLIPS:
            print("pad driver: the game still runs %d flips after the script's end; stopping it" % SPARE_FLIPS)
            gdb.execute("kill")
            return
        flip += 1


main()
