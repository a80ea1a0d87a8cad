#!/usr/bin/python3
"""Holds the sound recorded from the emulated console's sound card against the game's tune: the tune throughout, no gaps, at the gain each volume level sets.

Usage: system_sound.py TUNE RECORDING LEVEL...
  TUNE       data/zubMelody.wav (what the game loops)
  RECORDING  what qemu recorded from the card (its WAV backend)
  LEVEL...   the volume levels the recording must pass through, in order;
             "full" is the mixer's own full volume (128), at which the music
             starts until the game's first idle step sets its level: the
             first level may last less than a window

The recording is cut into half-second windows from its first sound to its
last. Each window must match the tune at the place that follows from the
previous window (a gap or a repeat moves it) with a correlation of at least
MIN_CORRELATION, and its gain against the tune must be the one a volume
level sets: level * VOLUME_STEP / 128 (shell/sound.h), within
GAIN_TOLERANCE_DB; every level but the first lasts two windows or more. A
window where the level changed may lie between two levels. Prints one line per window and a summary; the status is 0 only when
every check holds.
"""
import os
import re
import struct
import sys

import numpy as np

WINDOW_S = 0.5
MIN_CORRELATION = 0.9
GAIN_TOLERANCE_DB = 0.5
# How far a window may sit from where the previous one says it should (qemu
# resamples the card's 22,050 Hz to 44,100 Hz with the same clock).
SEARCH_S = 0.004
SILENCE = 64 / 32768


def volume_step():
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shell", "sound.h")
    found = re.search(r"const int VOLUME_STEP = (\d+);", open(header).read())
    if not found:
        sys.exit("system_sound: no VOLUME_STEP in %s" % header)
    return int(found.group(1))


def read_wav(path):
    """Signed 16-bit PCM as floats in [-1, 1], mixed to mono, and its rate.

    The data chunk runs to the end of the file whatever its header says: a
    recording cut short never had its sizes written."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit("system_sound: %s is not a WAV file" % path)
    at, rate, channels = 12, None, None
    while at + 8 <= len(data):
        kind, size = struct.unpack_from("<4sI", data, at)
        if kind == b"fmt ":
            form, channels, rate = struct.unpack_from("<HHI", data, at + 8)
            bits = struct.unpack_from("<H", data, at + 22)[0]
            if form != 1 or bits != 16:
                sys.exit("system_sound: %s is not 16-bit PCM" % path)
        if kind == b"data":
            body = data[at + 8:]
            if size and size <= len(body):
                body = body[:size]
            samples = np.frombuffer(body[: len(body) // (2 * channels) * 2 * channels], dtype="<i2")
            return samples.reshape(-1, channels).mean(axis=1) / 32768.0, rate
        at += 8 + size + (size & 1)
    sys.exit("system_sound: %s has no data" % path)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    tune, tune_rate = read_wav(sys.argv[1])
    recording, rate = read_wav(sys.argv[2])
    levels = sys.argv[3:]
    step = volume_step()
    gains = {level: 0.0 if level == "full" else 20 * np.log10(int(level) * step / 128) for level in set(levels)}

    # The tune at the recording's rate, looped long enough for any place.
    length = int(round(len(tune) * rate / tune_rate))
    tune = np.interp(np.arange(length) * tune_rate / rate, np.arange(len(tune)), tune)
    window = int(WINDOW_S * rate)
    search = int(SEARCH_S * rate)
    looped = np.concatenate([tune, tune, tune[: window + 2 * search]])

    loud = np.nonzero(np.abs(recording) > SILENCE)[0]
    if len(loud) < window * 4:
        print("FAIL: the recording holds less than two seconds of sound (%d samples)" % len(loud))
        return 1
    first, last = loud[0], loud[-1]

    # Where in the tune the recording begins: the best match of its first
    # window anywhere in the tune.
    probe = recording[first: first + window]
    size = 1 << int(np.ceil(np.log2(length + 2 * window)))
    spectrum = np.fft.rfft(looped[: length + window], size) * np.conj(np.fft.rfft(probe, size))
    place = int(np.argmax(np.fft.irfft(spectrum, size)[:length]))

    failures = 0
    rows = []
    for start in range(first, last - window, window):
        piece = recording[start: start + window]
        best = (-2.0, 0, 0.0)
        for shift in range(-search, search + 1):
            at = (place + shift) % length
            reference = looped[at: at + window]
            norm = np.sqrt(np.dot(piece, piece) * np.dot(reference, reference))
            correlation = np.dot(piece, reference) / norm if norm > 0 else 0.0
            if correlation > best[0]:
                best = (correlation, shift, np.dot(piece, reference) / max(np.dot(reference, reference), 1e-12))
        correlation, shift, gain = best
        place = (place + shift + window) % length
        gain_db = 20 * np.log10(max(gain, 1e-9))
        level = None
        for candidate, expected in gains.items():
            if abs(gain_db - expected) <= GAIN_TOLERANCE_DB:
                level = candidate
        rms_db = 20 * np.log10(max(np.sqrt(np.mean(piece * piece)), 1e-9))
        rows.append((start / rate, correlation, shift, gain_db, level, rms_db))
        print("%7.2f s  correlation %.3f  shift %+d  gain %6.2f dB  level %s  %6.1f dBFS"
              % (start / rate, correlation, shift, gain_db, level or "-", rms_db))
        if correlation < MIN_CORRELATION:
            print("FAIL: at %.2f s the sound is not the tune where it should be (correlation %.3f)"
                  % (start / rate, correlation))
            failures += 1

    # The levels in order; a window between two levels only where one
    # changes, or first of all, where the first level gives way to the second.
    order = []
    for k, row in enumerate(rows):
        level = row[4]
        if level is None:
            before = rows[k - 1][4] if k > 0 else levels[0]
            after = rows[k + 1][4] if k + 1 < len(rows) else None
            low, high = sorted((gains.get(before, 0.0), gains.get(after, 0.0)))
            if before is None or after is None or before == after or not low <= row[3] <= high:
                print("FAIL: at %.2f s the gain %.2f dB is no volume level's" % (row[0], row[3]))
                failures += 1
            continue
        if not order or order[-1][0] != level:
            order.append([level, 0])
        order[-1][1] += 1
    heard = [level for level, _ in order]
    if heard != levels and heard != levels[1:]:
        print("FAIL: the volume levels heard were %s, not %s" % (heard, levels))
        failures += 1
    for k, (level, count) in enumerate(order):
        if count < 2 and not (k == 0 and level == levels[0]):
            print("FAIL: volume %s lasted only %d window(s)" % (level, count))
            failures += 1

    correlations = np.array([row[1] for row in rows])
    print("%d windows of %.1f s: correlation median %.3f, minimum %.3f" %
          (len(rows), WINDOW_S, np.median(correlations), correlations.min()))
    for level in sorted(set(levels)):
        at_level = [row for row in rows if row[4] == level]
        if at_level:
            print("volume %s: gain %.2f dB (expected %.2f), %.1f dBFS median" %
                  (level, np.median([row[3] for row in at_level]), gains[level],
                   np.median([row[5] for row in at_level])))
    print("sound: %s" % ("FAILED" if failures else "the tune without gaps at the volumes set"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
