"""Reading what OpenAL Soft's wave writer captured: notes and their pitch.

The writer puts a RIFF header first and fixes its sizes only when the device
closes; a program that ends at once leaves them open (0xFFFFFFFF), so the data
runs to the end of the file.
"""

import array
import operator
import os
import struct
import sys


class Capture:
    def __init__(self, rate, samples):
        self.rate = rate
        self.samples = samples  # the left channel, as ints

    @property
    def seconds(self):
        return len(self.samples) / self.rate


def captured_seconds(path):
    """How much sound the writer has put on disk so far (0 before its header)."""
    with open(path, "rb") as f:
        data = f.read(4096)
    try:
        body, rate, block = _layout(data, path)
    except ValueError:
        return 0.0
    return (os.path.getsize(path) - body) / block / rate


def read_wave(path):
    with open(path, "rb") as f:
        data = f.read()
    body, rate, block = _layout(data, path)
    size = struct.unpack_from("<I", data, body - 4)[0]
    end = len(data) if size == 0xFFFFFFFF else min(len(data), body + size)
    end -= (end - body) % block
    frames = array.array("h", data[body:end])
    if sys.byteorder != "little":
        frames.byteswap()
    return Capture(rate, frames[::block // 2].tolist())


def _layout(data, path):
    """(offset of the samples, rate, bytes per frame) of 16-bit PCM data."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF WAVE file")
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = pos + 8
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, body)
        elif tag == b"data":
            if fmt is None:
                raise ValueError(f"{path}: data before fmt")
            _, _, rate, _, block, bits = fmt
            if bits != 16:
                raise ValueError(f"{path}: {bits}-bit samples")
            return body, rate, block
        pos = body + size + (size & 1)
    raise ValueError(f"{path}: no data chunk")


def sounding_spans(capture, threshold=200, frame_ms=5, min_gap_ms=30):
    """(start, end) seconds of every stretch of sound, silences under
    `min_gap_ms` bridged. A start is the first sample above the threshold."""
    s, rate = capture.samples, capture.rate
    frame = rate * frame_ms // 1000
    spans, current, quiet = [], None, 0
    for i in range(0, len(s) - frame + 1, frame):
        loud = max(map(abs, s[i:i + frame])) > threshold
        if loud:
            if current is None:
                first = next(j for j in range(i, i + frame) if abs(s[j]) > threshold)
                current = [first / rate, (i + frame) / rate]
            else:
                current[1] = (i + frame) / rate
            quiet = 0
        elif current is not None:
            quiet += frame_ms
            if quiet >= min_gap_ms:
                spans.append(tuple(current))
                current, quiet = None, 0
    if current is not None:
        spans.append(tuple(current))
    return spans


def fundamental(capture, start, length=0.1, low=80.0, high=1500.0):
    """The fundamental frequency of the sound from `start` for `length`
    seconds: the first autocorrelation peak near the highest one, refined by a
    parabola through its neighbours."""
    rate = capture.rate
    i0, n = int(start * rate), int(length * rate)
    x = capture.samples[i0:i0 + n + int(rate / low) + 2]
    mean = sum(x) / len(x)
    x = [v - mean for v in x]
    lags = range(int(rate / high), int(rate / low) + 2)
    head = x[:n]
    r = {lag: sum(map(operator.mul, head, x[lag:lag + n])) for lag in lags}
    best = max(r.values())
    lag = next(l for l in lags if r[l] > 0.9 * best)
    while lag + 1 in r and r[lag + 1] > r[lag]:
        lag += 1
    a, b, c = r.get(lag - 1, r[lag]), r[lag], r.get(lag + 1, r[lag])
    denominator = a - 2 * b + c
    shift = 0.5 * (a - c) / denominator if denominator else 0.0
    return rate / (lag + shift)
