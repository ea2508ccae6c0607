#!/usr/bin/env python3
"""Plays a song in the real tracker for a long time and reports its resident
memory and CPU use at the start and at the end (a flat line is the target).

Usage: python3 tests/program/soak.py [--build build] [--minutes 30] [--audible]

The song, with all four channels, pulse-width sweeps, arpeggios, slides,
envelope-to-pitch, noise and note-offs, is loaded through the file chooser and
played with F1. Sound goes to OpenAL Soft's null output, which mixes in real
time like a sound card (--audible: the default output). Without a display the
script starts itself under xvfb-run. Not part of the test suite.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2e"))

import kov1  # noqa: E402
from desktop import FILE_CHOOSER, Tracker  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def soak_song():
    song = kov1.Song()
    song.speed = 3
    song.song_length = 4 * 32
    song.position_list[:4] = [0, 1, 2, 3]
    t = song.instrument_table
    t[8:16] = [1, 8, 0x00, 0x20, 20, 0, 0, 0]    # pulse width swept
    t[16:24] = [3, 0, 0x00, 0x0F, 40, 2, 4, 7]   # arpeggio
    t[24:32] = [4, 0, 0x01, 0x00, 8, 0, 0, 0]    # envelope-to-pitch
    t[32:40] = [7, 0, 0x00, 0x00, 2, 0, 0, 0]    # noise
    keys = kov1.NOTE_KEYS
    for pattern in range(4):
        for row in range(0, 32, 2):
            r = pattern * 32 + row
            for ch in range(4):
                if (row // 2 + ch) % 3 == 2:
                    note = "<+#"[(row + pattern) % 3]
                else:
                    note = keys[(row + 5 * ch + 3 * pattern) % len(keys)]
                cells = (note, "9ABCDEF8"[(row + ch) % 8], str(ch + 1), str((row + ch) % 4))
                for k, value in enumerate(cells):
                    song.set_cell(4 * k + ch, r, value)
        if pattern == 3:
            song.set_cell(0, 3 * 32 + 30, "-")
    return song


def sample(pid):
    with open(f"/proc/{pid}/status") as f:
        status = dict(line.split(":", 1) for line in f if ":" in line)
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND  # utime + stime
    return time.monotonic(), int(status["VmRSS"].split()[0]), cpu


def thread_cpu(pid):
    """CPU seconds used so far by each named group of the process's threads."""
    seconds = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                text = f.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")].rstrip("0123456789:-")
        fields = text.rsplit(")", 1)[1].split()
        seconds[name] = seconds.get(name, 0.0) + (int(fields[11]) + int(fields[12])) / \
            TICKS_PER_SECOND
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--audible", action="store_true")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset",
                               sys.executable] + sys.argv)
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="nebb-soak-")
    t = Tracker(os.path.join(build, "nebb-tracker"),
                os.path.join(build, "tests", "program", "nebb-close-window"), work,
                os.path.join(build, "data"), audible=args.audible)
    path = os.path.join(t.songs, "soak.dat")
    with open(path, "wb") as f:
        f.write(kov1.encode(soak_song()))
    t.start()
    try:
        t.send_key("F12")
        t.answer_dialog(FILE_CHOOSER, ["Return"], text=path)
        t.wait_status("File Loaded...")
        t.send_key("F1")
        t.wait_status("Playing...", settle=False)
        time.sleep(5)  # past the start-up's allocations
        pid = t.process.pid
        first = previous = sample(pid)
        first_threads = thread_cpu(pid)
        minute_cpu = []
        print("minute  RSS (KiB)  CPU over the minute (%)", flush=True)
        end = first[0] + args.minutes * 60
        while True:
            time.sleep(max(0.0, min(60.0, end - time.monotonic())))
            if not t.alive():
                sys.exit(f"the program ended on its own with {t.process.returncode}")
            now = sample(pid)
            cpu = 100 * (now[2] - previous[2]) / (now[0] - previous[0])
            minute_cpu.append(cpu)
            print(f"{(now[0] - first[0]) / 60:6.1f}  {now[1]:9d}  {cpu:6.2f}", flush=True)
            previous = now
            if now[0] >= end - 0.5:
                break
        print(f"start: RSS {first[1]} KiB, CPU {minute_cpu[0]:.2f} %")
        print(f"end:   RSS {previous[1]} KiB, CPU {minute_cpu[-1]:.2f} % "
              f"(average {100 * (previous[2] - first[2]) / (previous[0] - first[0]):.2f} %)")
        threads = thread_cpu(pid)
        span = previous[0] - first[0]
        print("CPU by thread over the run: " + ", ".join(
            f"{name} {100 * (threads[name] - first_threads.get(name, 0.0)) / span:.2f} %"
            for name in sorted(threads)))
        status = t.close_window()
        print(f"closed with exit code {status}")
    finally:
        t.kill()
        subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
