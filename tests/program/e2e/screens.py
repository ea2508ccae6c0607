"""The window, brought by input into the states of the editor's golden images,
compared with them pixel for pixel.

The goldens are rendered headless from states set field by field. Where the
program cannot show exactly that state, the golden is patched first, and each
patch says why:
- the instrument panel brings the current instrument into its ranges in every
  update outside playback, before the window's first full repaint, so a new
  song's instrument 1 shows WAV 01 and ENV 01 (the goldens, rendered before any
  update, show 00), and a PWM of 1A shows 0F;
- the description box empties itself on the press that opens it and takes
  lower-case letters only, so "Lead" is typed as "lead";
- the space typed into "my song" is also the edit key, so the status line then
  reads "Editing..." where the golden shows "Enter a Name...";
- a falling level meter depends on how many frames each row lasted, which the
  frame loop's timing decides, so that meter is left out.
Every other pixel must match.
"""

import os

import kov1
from desktop import (COLOR_BACKGROUND, COLOR_HEADER, COLOR_STATUS, DESCRIPTION_BOX, FILE_CHOOSER,
                     HEIGHT, INPUT_LINE, STATUS_X, WIDTH, Failure, Tracker, fill, read_png_rgb,
                     wait_for, write_ppm)

COLOR_PANEL = (0, 0, 0)
COLOR_TEXT = (148, 144, 164)
COLOR_GREY = (128, 128, 128)


def spinner(t, name, step, times=1):
    for _ in range(times):
        t.spinner(name, step)


def text_patch(x, y, text, color, background):
    def patch(font, image, shot):
        font.draw(image, x, y, text, color, background)
    return patch


def status_patch(text):
    def patch(font, image, shot):
        fill(image, STATUS_X, 0, WIDTH, 14, COLOR_HEADER)
        font.draw(image, STATUS_X, -1, text, COLOR_STATUS)
    return patch


def ignored(x0, y0, x1, y1):
    def patch(font, image, shot):
        for y in range(y0, y1):
            i, j = (y * WIDTH + x0) * 3, (y * WIDTH + x1) * 3
            image[i:j] = shot[i:j]
    return patch


# The new song's instrument 1 after the first update: WAV 01 and ENV 01.
CLAMPED_INSTRUMENT_1 = [text_patch(539, 168, "1", COLOR_TEXT, COLOR_BACKGROUND),
                        text_patch(539, 204, "1", COLOR_TEXT, COLOR_BACKGROUND)]


def standby_new_song(t, work):
    return CLAMPED_INSTRUMENT_1


def text_boxes_active(t, work):
    # With both boxes open, a character typed alone goes to the input line, so
    # the description is typed first.
    t.click(*DESCRIPTION_BOX, "a click on the description box")
    for c in "lead":
        t.char(c)
    t.click(*INPUT_LINE, "a click on the input line")
    for c in "my song":
        t.char(c)
    return CLAMPED_INSTRUMENT_1 + [text_patch(396, 123, "l", COLOR_GREY, COLOR_PANEL),
                                   status_patch("Editing...")]


def demo_song():
    """Page 1 of the editing golden, as a song file: cells that note entry
    cannot write (an upper-case note, specials with octave digits, octave 4)
    come only from a file."""
    song = kov1.Song()
    song.position_list[1] = 1
    song.position_list[2] = 0x1F
    song.song_length = 3 * 32
    song.speed = 6
    song.descriptions[3] = "Square bass"
    song.instrument_table[24:32] = [2, 0x1A, 16 + 5, 48 + 12, 0x40, 3, 4, 7]
    rows = [(1, 0, "q", "F", "3", "2"), (2, 0, "e", "8", "1", "0"), (3, 1, "p", "A", "2", "3"),
            (1, 2, "<", "0", "0", "2"), (2, 3, "+", "4", "0", "1"), (3, 4, "#", "4", "0", "1"),
            (4, 6, "-", "0", "0", "0"), (1, 7, "Y", "5", "1", "2"), (2, 10, "y", "7", "2", "4"),
            (3, 10, "y", "7", "2", "0"), (4, 10, "s", "7", "2", "1")]
    for channel, row, *cells in rows:
        for k, value in enumerate(cells):
            song.set_cell(4 * k + channel - 1, 32 + row, value)
    return song


def editing_cells(t, work):
    path = os.path.join(t.songs, "demo.dat")
    with open(path, "wb") as f:
        f.write(kov1.encode(demo_song()))
    t.send_key("F12")
    t.answer_dialog(FILE_CHOOSER, ["Return"], text=path)
    t.wait_status("File Loaded...")
    t.key("Next")  # Page Down: position 1
    spinner(t, "INSTRUMENT", +1, times=2)
    spinner(t, "OCT", -1)
    t.key("space")
    t.key("Tab")
    for _ in range(5):
        t.key("Down")
    t.key("shift")  # the block starts on the cursor row, 6
    for _ in range(3):
        t.key("Down")
    return [text_patch(528, 180, "0F", COLOR_TEXT, COLOR_BACKGROUND)]


def playing_follow_meters(t, work):
    def chars(text):
        for c in text:
            t.char(c)

    def keys(*names):
        for name in names:
            t.key(name)

    keys("space", "Tab", "Tab", "Tab", "Down")
    spinner(t, "OCT", -1)
    chars("r")                          # channel 4, row 1, octave 1
    keys("Right", "Up")
    chars("4")
    spinner(t, "OCT", +1)
    keys("Tab", "Down")
    chars("q")                          # channel 1, row 3
    keys("Tab", "Up")
    chars("e")                          # channel 2, row 3
    keys("Right", "Up")
    chars("f")
    keys("Right", "Up")
    chars("w")                          # channel 3, row 3
    keys("Left", "Left", "Left", "Left")
    t.send_key("F1")
    t.wait_status("Playing...", settle=False)
    t.send_key("F7")
    # Channel 4's meter falls from its row-1 note at a pace set by the frames.
    return CLAMPED_INSTRUMENT_1 + [ignored(473, 284, 489, 348)]


STATES = [("standby_new_song", standby_new_song, 5),
          ("text_boxes_active", text_boxes_active, 5),
          ("editing_cells", editing_cells, 5),
          # Row 4 of a looping one-position song lasts 80 ms every 2.56 s.
          ("playing_follow_meters", playing_follow_meters, 20)]


def compare(t, golden, patches, timeout, work, name):
    def patched(shot):
        image = bytearray(golden)
        for patch in patches:
            patch(t.font, image, shot)
        return image

    state = {}

    def matches():
        shot = t.shot()
        expected = patched(shot)
        state["shot"], state["expected"] = shot, expected
        return shot == expected

    try:
        wait_for(matches, timeout, f"the window to match the golden {name}", interval=0)
    except Failure:
        shot, expected = state["shot"], state["expected"]
        diff = [i // 3 for i in range(0, len(shot), 3) if shot[i:i + 3] != expected[i:i + 3]]
        xs, ys = [p % WIDTH for p in diff], [p // WIDTH for p in diff]
        write_ppm(os.path.join(work, f"{name}.window.ppm"), shot)
        write_ppm(os.path.join(work, f"{name}.expected.ppm"), bytes(expected))
        raise Failure(f"{len(diff)} pixels differ from the golden {name} within x {min(xs)}-"
                      f"{max(xs)}, y {min(ys)}-{max(ys)}; pictures in {work}")


def check_all(args, work):
    for name, actions, timeout in STATES:
        run_dir = os.path.join(work, name)
        os.makedirs(run_dir, exist_ok=True)
        width, height, golden = read_png_rgb(os.path.join(args.goldens, name + ".png"))
        if (width, height) != (WIDTH, HEIGHT):
            raise Failure(f"golden {name} is {width}x{height}")
        t = Tracker(args.program, args.closer, run_dir, args.data).start()
        try:
            patches = actions(t, run_dir)
            compare(t, golden, patches, timeout, work, name)
            status = t.close_window()
            if status != 0:
                raise Failure(f"exit code {status} after the close request")
        finally:
            t.kill()
        print(f"ok: the window matches the golden {name}")
