#!/usr/bin/env python3
"""The music volumes a recording of the game's tune was played at: tune_gain.py TUNE.wav RECORDING.raw

The game plays its WAV tune at the format it opens the sound device with
(22050 Hz, 16-bit, stereo: the tune's own), so each recorded sample is the
tune's, from where the music started, times the mixer's volume / 128. The
recording (SDL's disk audio driver) is lined up with the tune, cut into
blocks of a tenth of a second, and each block's gain found by least squares.
Printed: the volumes (0 to 128) in the order they were heard, each held for
at least three blocks in a row, on one line.
"""
import sys
import wave

import numpy


def main():
    with wave.open(sys.argv[1], "rb") as tune_file:
        if tune_file.getsampwidth() != 2 or tune_file.getnchannels() != 2:
            sys.exit("tune_gain: the tune is not 16-bit stereo")
        tune = numpy.frombuffer(tune_file.readframes(tune_file.getnframes()), dtype="<i2").astype(float)
    recording = numpy.fromfile(sys.argv[2], dtype="<i2").astype(float)
    if len(recording) < 44100:
        sys.exit("tune_gain: the recording holds less than a second")
    # Where the music starts: the first loud sample of each, then the best
    # match within a buffer around it.
    loud_tune = int(numpy.argmax(numpy.abs(tune) > 2000))
    loud_recording = int(numpy.argmax(numpy.abs(recording) > 300))
    span = 20000
    best, start = -1.0, None
    for shift in range(-4096, 4097, 2):
        at = loud_recording - loud_tune + shift
        if at < 0 or at + loud_tune + span > len(recording):
            continue
        piece = recording[at + loud_tune:at + loud_tune + span]
        model = tune[loud_tune:loud_tune + span]
        score = float(numpy.dot(piece, model)) / (numpy.linalg.norm(piece) * numpy.linalg.norm(model) + 1e-9)
        if score > best:
            best, start = score, at
    if start is None or best < 0.9:
        sys.exit(f"tune_gain: the recording does not follow the tune (best match {best:.2f})")
    block = 4410  # a tenth of a second, both channels
    volumes = []
    for begin in range(start, len(recording) - block, block):
        piece = recording[begin:begin + block]
        index = (numpy.arange(begin, begin + block) - start) % len(tune)
        model = tune[index]
        energy = float(numpy.dot(model, model))
        if energy < 1e9:
            continue  # too quiet a stretch of the tune to tell a gain
        volumes.append(round(128 * float(numpy.dot(piece, model)) / energy))
    heard = []
    run = 0
    for k, volume in enumerate(volumes):
        run = run + 1 if k > 0 and volume == volumes[k - 1] else 1
        if run == 3 and (not heard or heard[-1] != volume):
            heard.append(volume)
    print(" ".join(str(v) for v in heard))


main()
