"""The real tracker under a virtual X server, driven as a user drives it.

`Tracker` starts the program in a data folder of its own (the fonts, button
sheets and waveforms of the build, an empty songs folder), finds its window,
sends keys and clicks through xdotool and reads the window back with
ImageMagick's `import`. There is no window manager: the keyboard goes where
`xdotool windowfocus` put the focus, and a dialog has to be given the focus
before it can be answered.

Every action waits for a condition instead of a fixed time: the editor reads
one typed character per update and counts a key once per update, so an action
is sent only once the picture has shown the previous one and has settled.
"""

import os
import re
import shutil
import subprocess
import time

WIDTH, HEIGHT = 640, 475
TITLE = "NEBB Tracker v1.704"

COLOR_BACKGROUND = (86, 60, 106)
COLOR_HEADER = (38, 38, 38)
COLOR_STATUS = (171, 37, 104)
STATUS_X = 473  # 43 characters of 11 pixels precede the status text
LINE_HEIGHT = 12
PAGE_ROWS = 32

# Characters that xdotool types without Shift on the server's US keymap.
# Shift is a key of the editor (block marking), so it must never be pressed.
_UNSHIFTED = set("abcdefghijklmnopqrstuvwxyz0123456789-./ ")
_KEYCODE_LESS = "94"  # the "<>" key: "<" without Shift

# Where the editor's controls are. A spinner's point (x, y) is the one its hit
# test takes: the minus half spans x to x + 16, the plus half x + 16 to x + 32,
# both y + 2 to y + 14.
SPINNERS = {"OCT": (473, 360), "SPD": (473, 372), "LEN": (473, 384), "INSTRUMENT": (561, 144),
            "WAV": (561, 168), "PWM": (561, 180), "ENV": (561, 204), "ARP1": (561, 228),
            "ARP2": (593, 228), "ISPD": (561, 240), "SWP": (561, 192), "AMT": (561, 252),
            "RPT": (561, 264), "E2P": (561, 216), "POS": (385, 12)}
INPUT_LINE = (190, 450)
# A word's region spans x to x + 54 and y + 2 to y + 18: the middle of UNDO's.
UNDO_WORD = (597, 346)
DESCRIPTION_BOX = (500, 129)
SAVE_QUESTION = "^File Operation$"
FILE_CHOOSER = "^Select a File from DATA/SONGS/ to Load!$"

ASSETS = ["editorfont.png", "platform_font.png", "button1.png", "button_navrow.png", "wav"]


class Failure(Exception):
    pass


def run(*args, timeout=30, check=True, **kwargs):
    result = subprocess.run(args, capture_output=True, timeout=timeout, **kwargs)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({result.returncode}): "
                      f"{result.stderr.decode(errors='replace').strip()}")
    return result


def wait_for(condition, timeout, what, interval=0.05):
    """Polls condition() until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def read_png_rgb(path):
    """The pixels of a PNG as RGB bytes, through ImageMagick's `stream`."""
    width, height = png_size(path)
    data = run("stream", "-map", "rgb", "-storage-type", "char", path, "-").stdout
    if len(data) != width * height * 3:
        raise Failure(f"{path}: {len(data)} bytes of pixels for {width}x{height}")
    return width, height, data


class Font:
    """The editor's bitmap font: one strip of 96 glyphs for codes 32 to 127,
    each glyph either ink (drawn in the current colour) or transparent."""

    def __init__(self, path):
        self.width, self.height = png_size(path)
        rgba = run("stream", "-map", "rgba", "-storage-type", "char", path, "-").stdout
        self.glyph_width = self.width // 96
        self.ink = [[rgba[(y * self.width + x) * 4 + 3] == 255 for x in range(self.width)]
                    for y in range(self.height)]

    def draw(self, image, x, y, text, color, background=None):
        """Draws text into a window-sized RGB bytearray as the canvas does;
        with a background, the glyph cells' other pixels take it too."""
        pen = x
        for ch in text:
            code = ord(ch)
            if code < 32 or code > 127:
                continue  # no glyph, no advance
            for gy in range(self.height):
                for gx in range(self.glyph_width):
                    px, py = pen + gx, y + gy
                    if not (0 <= px < WIDTH and 0 <= py < HEIGHT):
                        continue
                    if self.ink[gy][(code - 32) * self.glyph_width + gx]:
                        rgb = color
                    elif background is not None:
                        rgb = background
                    else:
                        continue
                    i = (py * WIDTH + px) * 3
                    image[i:i + 3] = bytes(rgb)
            pen += self.glyph_width

    def render_status(self, text):
        """The status region (x 473 to 639, y 0 to 13) as the overlay draws `text`."""
        image = bytearray(WIDTH * HEIGHT * 3)
        fill(image, STATUS_X, 0, WIDTH, 14, COLOR_HEADER)
        self.draw(image, STATUS_X, -1, text, COLOR_STATUS)
        return crop(image, STATUS_X, 0, WIDTH, 14)


def fill(image, x0, y0, x1, y1, rgb):
    row = bytes(rgb) * (x1 - x0)
    for y in range(y0, y1):
        image[(y * WIDTH + x0) * 3:(y * WIDTH + x1) * 3] = row


def crop(shot, x0, y0, x1, y1):
    rows = [shot[(y * WIDTH + x0) * 3:(y * WIDTH + x1) * 3] for y in range(y0, y1)]
    return b"".join(rows)


def marker_rows(shot):
    """The sequencer rows whose play marker the window shows. While following,
    row r is a line in the status colour at y = 12r + 2 from x 2 to 302; row
    0's lies under the header, so it never shows."""
    line = bytes(COLOR_STATUS) * 301
    starts = {r: ((LINE_HEIGHT * r + 2) * WIDTH + 2) * 3 for r in range(1, PAGE_ROWS)}
    return [r for r, i in starts.items() if shot[i:i + len(line)] == line]


def write_ppm(path, rgb, width=WIDTH, height=HEIGHT):
    with open(path, "wb") as f:
        f.write(f"P6 {width} {height} 255\n".encode() + rgb)


class Tracker:
    """One run of the program in its own data folder under `workdir`."""

    def __init__(self, program, closer, workdir, build_data, wave_file=None, audible=False):
        self.program, self.closer = program, closer
        self.workdir = workdir
        self.app_dir = os.path.join(workdir, "app")
        self.data = os.path.join(self.app_dir, "data")
        self.songs = os.path.join(self.data, "songs")
        os.makedirs(self.songs, exist_ok=True)
        for name in ASSETS:
            link = os.path.join(self.data, name)
            if not os.path.lexists(link):
                os.symlink(os.path.join(build_data, name), link)
        # The program finds its data beside its own file, so it runs from a copy.
        self.exe = os.path.join(self.app_dir, os.path.basename(program))
        shutil.copy2(program, self.exe)
        self.wave_file = wave_file
        self.audible = audible
        self.font = Font(os.path.join(build_data, "editorfont.png"))
        self.process = None
        self.wid = None
        self.last = None

    # ---- process --------------------------------------------------------
    def environment(self):
        env = dict(os.environ, GSETTINGS_BACKEND="memory")
        env.pop("ALSOFT_DRIVERS", None)
        if self.wave_file:
            # OpenAL Soft's wave writer, in real time, 16-bit stereo at 48 kHz.
            conf = os.path.join(self.workdir, "alsoft.conf")
            with open(conf, "w") as f:
                f.write("[general]\ndrivers = wave\nfrequency = 48000\nchannels = stereo\n"
                        "sample-type = int16\nperiod_size = 256\n"
                        f"[wave]\nfile = {self.wave_file}\n")
            env["ALSOFT_CONF"] = conf
        elif not self.audible:
            env["ALSOFT_DRIVERS"] = "null"  # mixes as a device would, heard nowhere
        return env

    def start(self):
        self.stdout = open(os.path.join(self.workdir, "program.out"), "wb")
        self.stderr = open(os.path.join(self.workdir, "program.err"), "wb")
        self.process = subprocess.Popen([self.exe], stdout=self.stdout, stderr=self.stderr,
                                        stdin=subprocess.DEVNULL, env=self.environment(),
                                        cwd=self.workdir)
        self.wid = self.find_window("^" + re.escape(TITLE) + "$")
        size = run("xdotool", "getwindowgeometry", self.wid).stdout.decode()
        if f"{WIDTH}x{HEIGHT}" not in size:
            raise Failure(f"window geometry: {size}")
        self.focus()
        # The first frames show the overlay over an unpainted screen; the
        # editor is ready for input once a full repaint has filled the
        # background (the bottom-right corner is nothing else) and settled.
        wait_for(lambda: self.pixel(self.shot(), WIDTH - 1, HEIGHT - 1) == COLOR_BACKGROUND, 10,
                 "the first full repaint")
        self.last = self.settle()
        return self

    def alive(self):
        return self.process.poll() is None

    def output(self):
        self.stdout.flush()
        self.stderr.flush()
        with open(self.stdout.name, "rb") as f:
            out = f.read()
        with open(self.stderr.name, "rb") as f:
            err = f.read()
        return out, err

    def close_window(self):
        """The window manager's close request; returns the exit code."""
        run(self.closer, self.wid)
        try:
            return self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the program still runs 10 s after the close request")

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    # ---- windows --------------------------------------------------------
    def find_window(self, pattern, timeout=20):
        def search():
            if self.process and self.process.poll() is not None:
                raise Failure(f"the program ended with {self.process.returncode} "
                              f"while waiting for a window {pattern!r}")
            found = run("xdotool", "search", "--onlyvisible", "--name", pattern, check=False)
            ids = found.stdout.decode().split()
            return ids[0] if ids else None

        return wait_for(search, timeout, f"a window named {pattern!r}", interval=0.1)

    def window_gone(self, wid):
        return run("xdotool", "getwindowname", wid, check=False).returncode != 0

    def focus(self, wid=None):
        run("xdotool", "windowfocus", "--sync", wid or self.wid)

    # ---- pictures -------------------------------------------------------
    def shot(self):
        data = run("import", "-window", self.wid, "-depth", "8", "rgb:-").stdout
        if len(data) != WIDTH * HEIGHT * 3:
            raise Failure(f"screenshot of {len(data)} bytes")
        return data

    @staticmethod
    def pixel(shot, x, y):
        i = (y * WIDTH + x) * 3
        return tuple(shot[i:i + 3])

    def settle(self, timeout=10):
        """The picture once two shots a few updates apart agree."""
        state = {"previous": self.shot()}

        def same():
            time.sleep(0.08)
            current = self.shot()
            if current == state["previous"]:
                return current
            state["previous"] = current
            return None

        return wait_for(same, timeout, "the window's picture to settle", interval=0)

    def act(self, send, what):
        """Sends one input and waits until the picture has shown it and settled."""
        before = self.last
        send()
        wait_for(lambda: self.shot() != before, 5, f"the window to show {what}")
        self.last = self.settle()

    def status_is(self, text, shot=None):
        shot = shot or self.shot()
        return crop(shot, STATUS_X, 0, WIDTH, 14) == self.font.render_status(text)

    def wait_status(self, text, timeout=10, settle=True):
        """Waits for the status line; then, outside playback, for the picture to settle."""
        wait_for(lambda: self.status_is(text), timeout, f"the status line to read {text!r}")
        if settle:
            self.last = self.settle()

    # ---- input ----------------------------------------------------------
    def send_key(self, name):
        run("xdotool", "key", name)

    def send_char(self, c):
        if c == "<":
            run("xdotool", "key", _KEYCODE_LESS)
        elif c in _UNSHIFTED:
            run("xdotool", "type", c)
        else:
            raise Failure(f"cannot type {c!r} without Shift")

    def send_click(self, x, y):
        run("xdotool", "mousemove", "--window", self.wid, str(x), str(y), "click", "1")

    def key(self, name):
        self.act(lambda: self.send_key(name), f"the key {name}")

    def char(self, c):
        self.act(lambda: self.send_char(c), f"the character {c!r}")

    def click(self, x, y, what):
        self.act(lambda: self.send_click(x, y), what)

    def spinner(self, name, step):
        """One click on the minus (step -1) or plus (+1) half of a spinner."""
        x, y = SPINNERS[name]
        self.click(x + (24 if step > 0 else 8), y + 8, f"a click on the {name} spinner")

    # ---- dialogs --------------------------------------------------------
    def answer_dialog(self, title_pattern, keys, text=None):
        """Focuses a zenity dialog, types `text` (if any) and presses `keys`.
        Waits until the dialog has gone and gives the main window the focus again."""
        wid = self.find_window(title_pattern)
        self.focus(wid)
        if text is not None:
            run("xdotool", "type", "--delay", "20", text)
        run("xdotool", "key", "--delay", "50", *keys)
        wait_for(lambda: self.window_gone(wid), 10, f"the dialog {title_pattern!r} to close")
        self.focus()
