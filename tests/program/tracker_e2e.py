#!/usr/bin/env python3
"""End-to-end tests of the real tracker under a virtual X server.

Usage: tracker_e2e.py <scenario> --program build/nebb-tracker
           --closer build/tests/program/nebb-close-window --data build/data [--keep DIR]

Scenarios:
  song   a song typed with keys and spinner clicks, saved through the question
         box (OK), played with F1 into OpenAL Soft's wave writer, and the window
         closed during playback: the saved file and "tmp.dat" hold the bytes
         the typed actions imply, the notes sound where the rows put them and
         an octave up doubles the fundamental, the exit code is 0.
  files  a save answered with Cancel leaves the file alone and says "Save
         Failed..."; a song picked in the file chooser loads and reaches
         "tmp.dat" at the next F2, also from a file outside the chooser's
         filter and from a sub-folder named "oldsongs"; a typed path that
         does not exist, a named pipe and a cancelled chooser each say
         "Loading Failed!", and the program plays on.
  screens  the window in the states of the editor's golden images matches them
         pixel for pixel.
  sizes  the window forced to other sizes (no window manager keeps the size
         hints) and back: the program lives on and prints nothing, the window
         shows the picture unscaled at its top-left and black beyond, and a
         click lands on the control under it at any size.
  huge   a noise waveform and a button sheet of 1 TiB each (sparse files) in the
         data folder: the program starts, draws, writes "tmp.dat" and plays at
         F1, stays under 300 MB resident and exits with 0.
  patterns  33 notes typed down a channel (the 33rd over row 00 again): one
         UNDO takes back the 33rd only, 31 in a row reach the second entry and
         one more changes nothing; notes typed into a pattern that no position
         names reach "tmp.dat"; the play marker goes back to row 00 at an
         end-of-pattern cell, as the player does, and never reaches row 02.

Needs DISPLAY (run it under xvfb-run), xdotool, ImageMagick, zenity.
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
import sound  # noqa: E402
import screens  # noqa: E402
from desktop import (FILE_CHOOSER, HEIGHT, INPUT_LINE, SAVE_QUESTION, SPINNERS,  # noqa: E402
                     UNDO_WORD, WIDTH, Failure, Tracker, marker_rows, run, wait_for)

# The waveforms are one 64-frame cycle at 8372 Hz: rate 1.0 sounds 130.8125 Hz.
BASE_HZ = 8372 / 64
SEMITONE = 2 ** (1 / 12)
TICK = 1 / 50


class Session:
    """Sends each action to the program and to the model of its song alike."""

    def __init__(self, tracker, model):
        self.t, self.m = tracker, model

    def spinner(self, name, step, times=1):
        for _ in range(times):
            self.t.spinner(name, step)
            self.m.spinner(name, step)

    def edit_toggle(self):
        self.t.key("space")
        self.m.edit_toggle()

    def keys(self, *names):
        for name in names:
            self.t.key(name)
            self.m.key(name)

    def chars(self, text):
        for c in text:
            self.t.char(c)
            self.m.char(c)

    def undo(self, shown=True):
        """A click on UNDO; unless shown, the window need not change: a few
        updates' wait lets it act, and the song files tell what it did."""
        if shown:
            self.t.click(*UNDO_WORD, "a click on UNDO")
        else:
            self.t.send_click(*UNDO_WORD)
            time.sleep(0.2)
            self.t.last = self.t.settle()
        self.m.undo()

    def name(self, text):
        self.t.click(*INPUT_LINE, "a click on the input line")
        self.m.click_input_line()
        self.chars(text)
        self.keys("Return")

    def note(self, key, volume=None):
        """A note on the cursor row; a volume digit typed over it, if given.
        The cursor ends one row down in the note column."""
        self.chars(key)
        if volume is not None:
            self.keys("Right", "Up")
            self.chars(volume)
            self.keys("Left")


def check_file(path, expected, what):
    with open(path, "rb") as f:
        actual = f.read()
    if actual != expected:
        raise Failure(f"{what} differs from the expected song file:\n"
                      + kov1.describe_difference(actual, expected))


def play_from_start(t, s, what):
    """F1 outside playback: "tmp.dat" holds the model's song and the status
    line says "Playing...". Returns the expected file."""
    tmp = os.path.join(t.songs, "tmp.dat")
    if os.path.exists(tmp):
        os.remove(tmp)
    t.send_key("F1")
    expected = s.m.play_from_start()
    wait_for(lambda: os.path.exists(tmp), 10, "songs/tmp.dat")
    check_file(tmp, expected, what)
    t.wait_status("Playing...", settle=False)
    return expected


def stop(t, s):
    t.send_key("F1")
    s.m.stop()
    t.wait_status("Standby...")


def check_exit(tracker, status):
    out, err = tracker.output()
    if status != 0:
        raise Failure(f"exit code {status} after the close request; output {out!r} {err!r}")
    if out or err:
        raise Failure(f"the program printed: {out!r} {err!r}")


# ---- song ---------------------------------------------------------------

def type_song(s):
    """Two channels, a note-off after each note, an octave up by spinner.

    Rows (speed 4): channel 1 C at octave 2 on row 0 (volume F), off on row 4;
    channel 2 E on row 8 (volume C), off on row 12; channel 1 C at octave 3 on
    row 16 (volume F), off on row 20. Instrument 2 with the triangle (WAV 4).
    Returns the (row, frequency) of each note."""
    s.spinner("INSTRUMENT", +1)
    s.spinner("WAV", +1, times=3)
    s.edit_toggle()
    s.note("q", volume="f")       # row 0; the cursor is then on row 1
    s.keys("Down", "Down", "Down")
    s.note("<")                   # row 4
    s.keys("Tab", "Down", "Down", "Down")
    s.note("e", volume="c")       # row 8
    s.keys("Down", "Down", "Down")
    s.note("<")                   # row 12
    s.spinner("OCT", +1)
    s.keys("Left", "Left", "Down", "Down", "Down")
    s.note("q", volume="f")       # row 16
    s.keys("Down", "Down", "Down")
    s.note("<")                   # row 20
    c4 = BASE_HZ * 2.0
    return [(0, c4), (8, c4 * SEMITONE ** 4), (16, c4 * 2)]


def check_sound(capture, f1_at, notes, speed):
    row = speed * TICK
    # The key preview sounded while typing; playback starts after F1.
    spans = [sp for sp in sound.sounding_spans(capture) if sp[0] >= f1_at - 0.05]
    if len(spans) < len(notes) + 1:
        raise Failure(f"{len(spans)} notes heard after the start, expected at least "
                      f"{len(notes) + 1}: {spans}")
    start = spans[0][0]
    loop = 32 * row
    expected = [(r * row, 4 * row) for r, _ in notes] + [(loop, 4 * row)]
    tolerance = 0.03  # a tick and a mixing period; a row is 0.08 s
    report = []
    for (begin, end), (offset, length) in zip(spans, expected):
        report.append(f"  {begin - start:.3f} s for {end - begin:.3f} s "
                      f"(expected {offset:.3f} s for {length:.3f} s)")
    text = "\n".join(report)
    for (begin, end), (offset, length) in zip(spans, expected):
        if abs(begin - start - offset) > tolerance or abs(end - begin - length) > tolerance:
            raise Failure("notes do not sound where the song puts them:\n" + text)
    heard = []
    for (begin, _), (_, hz) in zip(spans, notes):
        # From the end of the envelope's fall (eight ticks) on, the level holds.
        f = sound.fundamental(capture, begin + 8 * TICK + 0.02, length=0.1)
        heard.append(f)
        if abs(f / hz - 1) > 0.01:
            raise Failure(f"a note sounds at {f:.2f} Hz, expected {hz:.2f} Hz")
    ratio = heard[2] / heard[0]
    if abs(ratio - 2) > 0.01:
        raise Failure(f"an octave up sounds {ratio:.4f} times the fundamental, expected 2")
    # The player reads row 0 in the eighth update after the one that took F1
    # (0.16 s); F1 reaches the program within an update, and the wave file's
    # size, which marked the moment of F1, lags by up to a write buffer.
    lead = start - f1_at
    if not 0.115 < lead < 0.235:
        raise Failure(f"the first note sounds {lead:.3f} s after F1, expected about 0.16 s")
    print(f"first note {lead:.3f} s after F1")
    print("notes:\n" + text)
    print("fundamentals: " + ", ".join(f"{f:.2f} Hz" for f in heard)
          + f"; octave ratio {ratio:.4f}")


def scenario_song(args, work):
    wave = os.path.join(work, "out.wav")
    t = Tracker(args.program, args.closer, work, args.data, wave_file=wave).start()
    try:
        s = Session(t, kov1.EditorModel())
        notes = type_song(s)

        s.name("e2e-song.dat")
        t.send_key("F11")
        t.answer_dialog(SAVE_QUESTION, ["Return"])
        t.wait_status("File Saved...")
        saved = os.path.join(t.songs, "e2e-song.dat")
        expected = kov1.encode(s.m.song)
        check_file(saved, expected, "the saved song")
        print("ok: saved through the question box")

        tmp = os.path.join(t.songs, "tmp.dat")
        start_at = sound.captured_seconds(wave)
        expected_tmp = play_from_start(t, s, "songs/tmp.dat after F1")
        print("ok: tmp.dat holds the typed song")

        # The wave writer keeps real time: wait until one loop of the song
        # and its first note again are on disk, then close while it plays.
        speed = s.m.song.speed
        enough = start_at + (8 + 32 * speed + 8 * speed) * TICK + 0.5
        wait_for(lambda: sound.captured_seconds(wave) > enough, 20,
                 "the wave writer to capture a loop of the song")
        if not t.alive():
            raise Failure("the program ended during playback")
        check_exit(t, t.close_window())
        check_file(saved, expected, "the saved song after the close")
        check_file(tmp, expected_tmp, "songs/tmp.dat after the close")
        print("ok: closed during playback with exit code 0, files intact")

        check_sound(sound.read_wave(wave), start_at, notes, speed)
        print("ok: notes where the song puts them, octave doubles the fundamental")
    finally:
        t.kill()


# ---- files --------------------------------------------------------------

def busy_song():
    """A song that differs from a new one in every stored field, with numbers
    that take two bytes, and that the editor keeps as it is while instrument 1
    and position 0 are current."""
    song = kov1.Song()
    song.speed = 7
    song.song_length = 3 * 32
    song.position_list[:6] = [0, 2, 1, 2, 0, 130]
    cells = [(0, 0, "q", "F", "1", "2"), (1, 5, "p", "8", "3", "3"), (2, 31, "<", "8", "1", "0"),
             (3, 32, "y", "4", "5", "1"), (0, 40, "+", "8", "0", "0"), (1, 70, "#", "A", "0", "0"),
             (2, 64, "-", "0", "0", "0"), (3, 130 * 32 + 7, "z", "C", "F", "2")]
    for ch, r, note, vol, inst, octave in cells:
        for k, value in enumerate((note, vol, inst, octave)):
            song.set_cell(4 * k + ch, r, value)
    # Instrument 1 within the panel's ranges; others anything up to 255.
    song.instrument_table[8:16] = [4, 9, 0x13, 0x9C, 200, 3, 4, 7]
    song.instrument_table[16:24] = [2, 15, 0x1F, 0xFF, 255, 15, 12, 12]
    song.instrument_table[240:249] = [250, 251, 252, 253, 254, 255, 128, 129, 130]
    song.descriptions[3] = "bass über alles"
    song.descriptions[31] = "last one"
    return song


def scenario_files(args, work):
    t = Tracker(args.program, args.closer, work, args.data)
    keep = os.path.join(t.songs, "keep.dat")
    with open(keep, "wb") as f:
        f.write(kov1.encode(kov1.Song()))
    keep_stat = os.stat(keep)
    loaded = kov1.encode(busy_song())
    with open(os.path.join(t.songs, "busy.dat"), "wb") as f:
        f.write(loaded)
    tmp = os.path.join(t.songs, "tmp.dat")

    t.start()
    try:
        s = Session(t, kov1.EditorModel())
        s.edit_toggle()
        s.note("w")
        s.name("keep.dat")
        t.send_key("F11")
        t.answer_dialog(SAVE_QUESTION, ["shift+Tab", "space"])  # the Cancel button
        t.wait_status("Save Failed...")
        check_file(keep, kov1.encode(kov1.Song()), "a file after a cancelled save")
        if os.stat(keep).st_mtime_ns != keep_stat.st_mtime_ns:
            raise Failure("a cancelled save touched the file")
        print("ok: Cancel says \"Save Failed...\" and leaves the file alone")

        def load(path, keys=("Return",)):
            t.send_key("F12")
            t.answer_dialog(FILE_CHOOSER, list(keys), text=path)

        def play_and_stop(song, what):
            t.send_key("F2")
            wait_for(lambda: os.path.exists(tmp), 10, "songs/tmp.dat")
            check_file(tmp, song, what)
            t.wait_status("Playing...", settle=False)
            t.send_key("F2")
            t.wait_status("Standby...")
            os.remove(tmp)

        load(os.path.join(t.songs, "busy.dat"))
        t.wait_status("File Loaded...")
        play_and_stop(loaded, "songs/tmp.dat after loading a song")
        print("ok: a song picked in the file chooser reaches tmp.dat at F2")

        load(os.path.join(t.songs, "no-such-song.dat"))
        t.wait_status("Loading Failed!")
        play_and_stop(loaded, "songs/tmp.dat after a load of a missing file")
        print("ok: a typed path that does not exist says \"Loading Failed!\"")

        # Any file that is not empty is a song, whatever the chooser's filter.
        plain = kov1.Song()
        plain.speed = 9
        plain.instrument_table[8] = plain.instrument_table[12] = 1  # as the panel keeps them
        plain.set_cell(1, 2, "i")
        with open(os.path.join(t.songs, "plain.txt"), "wb") as f:
            f.write(kov1.encode(plain))
        load(os.path.join(t.songs, "plain.txt"))
        t.wait_status("File Loaded...")
        play_and_stop(kov1.encode(plain), "songs/tmp.dat after loading a .txt file")
        print("ok: a typed path outside the filter loads")

        # Beside songs/x.dat, a sub-folder whose own name ends in "songs" holds
        # another x.dat: the one picked is the one read.
        picked = kov1.Song()
        picked.speed = 11
        picked.instrument_table[8] = picked.instrument_table[12] = 1
        picked.set_cell(2, 5, "e")
        os.makedirs(os.path.join(t.songs, "oldsongs"))
        with open(os.path.join(t.songs, "x.dat"), "wb") as f:
            f.write(kov1.encode(plain))
        with open(os.path.join(t.songs, "oldsongs", "x.dat"), "wb") as f:
            f.write(kov1.encode(picked))
        load(os.path.join(t.songs, "oldsongs", "x.dat"))
        t.wait_status("File Loaded...")
        play_and_stop(kov1.encode(picked), "songs/tmp.dat after loading songs/oldsongs/x.dat")
        print("ok: a song picked in songs/oldsongs/ is the one read")

        # Opening a named pipe for reading waits for a writer: picked as a song
        # it fails at once, the song stays and the program goes on.
        os.mkfifo(os.path.join(t.songs, "pipe.dat"))
        load(os.path.join(t.songs, "pipe.dat"))
        t.wait_status("Loading Failed!")
        play_and_stop(kov1.encode(picked), "songs/tmp.dat after picking a named pipe")
        print("ok: a named pipe picked as a song says \"Loading Failed!\" and F2 plays on")

        load(None, keys=("Escape",))
        t.wait_status("Loading Failed!")
        if not t.alive():
            raise Failure("the program ended after a cancelled load")
        print("ok: a cancelled file chooser says \"Loading Failed!\"")
        check_exit(t, t.close_window())
    finally:
        t.kill()


# ---- screens ------------------------------------------------------------

def scenario_screens(args, work):
    if not args.goldens:
        raise Failure("--goldens is needed")
    screens.check_all(args, work)


# ---- sizes --------------------------------------------------------------

# Wider by a pixel, larger, smaller both ways, higher by a pixel, and back.
SIZES = [(641, 475), (1000, 800), (320, 200), (640, 476), (WIDTH, HEIGHT)]
# The octave spinner's plus half clicked at the larger size, its minus half at
# the canvas's size: the x offset from the spinner's point.
CLICKS = {(1000, 800): 24, (WIDTH, HEIGHT): 8}


def framed(picture, width, height):
    """A window of width x height showing the 640x475 picture at its top-left, black beyond."""
    black = bytes(3)
    rows = []
    for y in range(height):
        row = picture[y * WIDTH * 3:(y * WIDTH + min(width, WIDTH)) * 3] if y < HEIGHT else b""
        rows.append(row + black * (width - len(row) // 3))
    return b"".join(rows)


def scenario_sizes(args, work):
    t = Tracker(args.program, args.closer, work, args.data)

    def shown():
        """The window at whatever size it has now."""
        try:
            # `import` waits for ever on a window that has gone.
            shot = run("import", "-window", t.wid, "-depth", "8", "rgb:-", timeout=5).stdout
        except subprocess.TimeoutExpired:
            shot = None
        if not t.alive():
            raise Failure(f"the program ended with exit code {t.process.returncode}")
        if shot is None:
            raise Failure("the window could not be read")
        return shot

    def settled(what):
        state = {"previous": shown()}

        def same():
            time.sleep(0.08)
            current = shown()
            if current == state["previous"]:
                return current
            state["previous"] = current
            return None

        return wait_for(same, 10, what, interval=0)

    x, y = SPINNERS["OCT"]
    try:
        t.start()
        # The screen clips what `import` reads: the largest size must fit on it.
        run("xdotool", "windowmove", "--sync", t.wid, "0", "0")
        picture = start = t.last
        for width, height in SIZES:
            size = f"{width}x{height}"
            run("xdotool", "windowsize", t.wid, str(width), str(height))
            want = framed(picture, width, height)
            wait_for(lambda: shown() == want, 5, f"the picture at {size}")
            if (width, height) in CLICKS:
                # Mouse positions stay canvas pixels at any size.
                run("xdotool", "mousemove", "--window", t.wid, str(x + CLICKS[width, height]),
                    str(y + 8), "click", "1")
                wait_for(lambda: shown() != want, 5, f"the window to show the click at {size}")
                current = settled(f"the picture after the click at {size}")
                picture = b"".join(current[row * width * 3:(row * width + WIDTH) * 3]
                                   for row in range(HEIGHT))
                if current != framed(picture, width, height):
                    raise Failure(f"at {size} the window is not black beyond the picture")
            print(f"ok: {size}")
        if picture != start:
            raise Failure("the octave clicked up at 1000x800 and down at 640x475 does not give "
                          "the first picture again")
        print("ok: the clicks at both sizes hit the octave spinner")
        check_exit(t, t.close_window())
    finally:
        t.kill()


# ---- huge files ---------------------------------------------------------

TIB = 1 << 40
RESIDENT_LIMIT_KB = 300 * 1024


def peak_resident_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise Failure("no VmHWM in /proc/<pid>/status")


def scenario_huge(args, work):
    # A data folder whose noise waveform and button sheet are sparse 1 TiB
    # files: both are refused unread, as damaged ones are.
    data = os.path.join(work, "app", "data")
    wav = os.path.join(data, "wav")
    os.makedirs(wav)
    for name in os.listdir(os.path.join(args.data, "wav")):
        os.symlink(os.path.join(args.data, "wav", name), os.path.join(wav, name))
    for path in (os.path.join(wav, "hnoise.wav"), os.path.join(data, "button1.png")):
        if os.path.lexists(path):
            os.remove(path)
        with open(path, "wb") as f:
            f.truncate(TIB)
    t = Tracker(args.program, args.closer, work, args.data)
    t.start()
    try:
        t.wait_status("Standby...")
        print("ok: started and drew its screen with a 1 TiB sample and button sheet")
        s = Session(t, kov1.EditorModel())
        s.edit_toggle()
        s.note("w")
        play_from_start(t, s, "songs/tmp.dat after F1")
        time.sleep(1)
        if not t.alive():
            raise Failure("the program ended during playback")
        stop(t, s)
        print("ok: F1 wrote tmp.dat, played and stopped")
        peak = peak_resident_kb(t.process.pid)
        if peak > RESIDENT_LIMIT_KB:
            raise Failure(f"peak resident memory {peak // 1024} MB, over 300 MB")
        print(f"ok: peak resident memory {peak // 1024} MB")
        check_exit(t, t.close_window())
    finally:
        t.kill()


# ---- patterns -----------------------------------------------------------

def undo_ring(t, s):
    """The ring holds 32 snapshots: after 33 entries the new song's is gone."""
    s.edit_toggle()
    keys = kov1.NOTE_KEYS
    for i in range(kov1.UNDO_SLOTS + 1):
        s.note(keys[i % len(keys)])  # the 33rd goes over row 00, a note other than the first
    s.undo(shown=False)
    play_from_start(t, s, "songs/tmp.dat after 33 note entries and one UNDO")
    notes = sum(c != "." for c in s.m.song.columns[0])
    print(f"ok: one UNDO after 33 entries takes back the 33rd only ({notes} notes)")

    stop(t, s)
    for _ in range(kov1.UNDO_SLOTS - 2):
        s.undo()
    before = t.last
    s.undo(shown=False)
    if t.last != before:
        raise Failure("an UNDO past the oldest snapshot the ring holds changed the window")
    play_from_start(t, s, "songs/tmp.dat after 32 UNDOs in a row")
    notes = sum(c != "." for c in s.m.song.columns[0])
    print(f"ok: 31 UNDOs in a row go back to the second entry ({notes} notes), "
          "one more changes nothing")


def unnamed_pattern(t, s):
    s.edit_toggle()
    s.spinner("POS", +1)  # position 00 plays pattern 01
    s.chars("qwe")
    s.spinner("POS", -1)  # and pattern 00 again: no position names pattern 01
    play_from_start(t, s, "songs/tmp.dat with notes in a pattern no position names")
    print("ok: notes in a pattern that no position names reach tmp.dat")


# A loop of the two rows lasts two rows of four updates, 0.16 s: the marker is
# watched over many of them.
MARKER_WATCH = 1.5


def end_cell(t, s):
    s.edit_toggle()
    s.chars("q-")  # a note on row 00, the end of the pattern on row 01
    play_from_start(t, s, "songs/tmp.dat with an end-of-pattern cell")
    shown = []
    deadline = time.monotonic() + MARKER_WATCH
    while time.monotonic() < deadline:
        shown.append(marker_rows(t.shot()))
    past = sorted({r for rows in shown for r in rows if r > 1})
    if past:
        raise Failure(f"the play marker ran past the end-of-pattern cell on row 01 to rows "
                      f"{', '.join(f'{r:02X}' for r in past)}")
    if not any(rows == [1] for rows in shown):
        raise Failure(f"no play marker on row 01 in {len(shown)} pictures")
    print(f"ok: the play marker stays on rows 00 and 01 ({len(shown)} pictures over "
          f"{MARKER_WATCH} s)")


def scenario_patterns(args, work):
    for name, check in (("undo", undo_ring), ("unnamed", unnamed_pattern), ("end", end_cell)):
        run_dir = os.path.join(work, name)
        os.makedirs(run_dir, exist_ok=True)
        t = Tracker(args.program, args.closer, run_dir, args.data)
        try:
            t.start()
            check(t, Session(t, kov1.EditorModel()))
            check_exit(t, t.close_window())
        finally:
            t.kill()


SCENARIOS = {"song": scenario_song, "files": scenario_files, "screens": scenario_screens,
             "sizes": scenario_sizes, "huge": scenario_huge, "patterns": scenario_patterns}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--closer", required=True)
    parser.add_argument("--data", required=True, help="the build's data folder")
    parser.add_argument("--goldens", help="folder of the editor's golden PNGs")
    parser.add_argument("--keep", help="keep the work folder here (screenshots, wave, logs)")
    args = parser.parse_args()
    args.program, args.closer = os.path.abspath(args.program), os.path.abspath(args.closer)
    args.data = os.path.abspath(args.data)
    if not os.environ.get("DISPLAY"):
        sys.exit("no DISPLAY: run under xvfb-run")
    work = args.keep or tempfile.mkdtemp(prefix="nebb-e2e-")
    os.makedirs(work, exist_ok=True)
    began = time.monotonic()
    try:
        SCENARIOS[args.scenario](args, work)
    except Failure as failure:
        print(f"FAIL ({args.scenario}): {failure}\n(work folder: {work})", file=sys.stderr)
        for folder, _, files in os.walk(work):
            for name in sorted(f for f in files if f.startswith("program.")):
                with open(os.path.join(folder, name), "rb") as f:
                    text = f.read().decode(errors="replace")
                if text:
                    print(f"--- {os.path.join(folder, name)}\n{text}", file=sys.stderr)
        sys.exit(1)
    print(f"ok: {args.scenario} in {time.monotonic() - began:.1f} s")
    if not args.keep:
        import shutil
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
