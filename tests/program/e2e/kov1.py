"""What the tests expect of the tracker's song files, worked out on their own.

`EditorModel` follows the typed actions of a test (keys, characters, spinner
and UNDO clicks) through the few editor rules that decide the song's cells and
numbers; `encode` writes a song as the bytes of a "KOV1" file. Neither uses
the program's code, so a file the program writes can be compared with them
byte for byte.

File layout, one 16-bit unit per number or cell: "KOV1", length in positions,
speed, P (the pattern count, see `pattern_count`), the first 32P cells of each
of the sixteen columns (note, volume, instrument, octave; channels 1-4 within
each), the 256 position entries, instrument-table entries 0-248, and 31
descriptions of 21 units. Each unit is written alone as one to three
UTF-8-style bytes.
"""

from dataclasses import dataclass, field

ROWS = 8192
PAGE_ROWS = 32
POSITIONS = 256
PATTERNS = ROWS // PAGE_ROWS
UNDO_SLOTS = 32
TABLE_SIZE = 255
TABLE_SAVED = 249
DESCRIPTIONS = 31
DESCRIPTION_LENGTH = 21

NOTE_KEYS = "ysxdcvgbhnjmq2w3er5t6z7ui9o0p"
# Characters that note entry accepts besides letters: "#", "+", "-" to "<".
_NOTE_ENTRY = {35, 43} | set(range(45, 61)) | set(range(97, 128))
_NO_PITCH = {".", "+", "#", "-"}
ALLOWED_NAME_CHARS = "üäö abcdefghijklmnopqrstuvwxyz!-._()&+[]/1234567890"

MODE_EDITING, MODE_PLAYING, MODE_STANDBY = 0, 1, 2

# Spinner name -> (getter, setter, min, max) on the model; instrument
# parameters are entries of the current instrument, packed ones by nibble.
_PACKED = {"SWP": (3, 16), "AMT": (3, 1), "RPT": (2, 16), "E2P": (2, 1)}
_PLAIN = {"WAV": (0, 1, 7), "PWM": (1, 0, 15), "ENV": (4, 1, 255), "ARP1": (6, 0, 12),
          "ARP2": (7, 0, 12), "ISPD": (5, 0, 15)}
_PACKED_RANGE = {"SWP": (0, 15), "AMT": (0, 15), "RPT": (0, 1), "E2P": (0, 15)}
# The order in which the editor runs its spinners in every update.
SPINNER_ORDER = ["OCT", "SPD", "LEN", "INSTRUMENT", "WAV", "PWM", "ENV", "ARP1", "ARP2", "ISPD",
                 "SWP", "AMT", "RPT", "E2P", "POS"]


def hex_digit(value):
    return "0123456789ABCDEF"[value] if 0 <= value <= 15 else str(value)


@dataclass
class Song:
    """The stored part of a song: what a KOV1 file holds."""

    columns: list = field(default_factory=lambda: [["."] * ROWS for _ in range(4)] +
                          [["0"] * ROWS for _ in range(12)])
    position_list: list = field(default_factory=lambda: [0] * POSITIONS)
    song_length: int = 32
    speed: int = 4
    instrument_table: list = field(default_factory=lambda: [0] * TABLE_SIZE)
    descriptions: list = field(default_factory=lambda: [""] * (DESCRIPTIONS + 1))

    def set_cell(self, column, row, char):
        self.columns[column][row] = char


def empty_cell(column):
    return "." if column < 4 else "0"


def pattern_count(song):
    """Every pattern up to the highest one that a position names or that holds
    a cell a new song does not: notes in a pattern no position names are kept."""
    highest = max(song.position_list)
    for k, column in enumerate(song.columns):
        empty = empty_cell(k)
        last = next((r for r in range(len(column) - 1, -1, -1) if column[r] != empty), -1)
        highest = max(highest, last // PAGE_ROWS)
    return min(highest + 1, PATTERNS)


def units_of(song):
    """The 16-bit units of a song file, in file order."""
    p = pattern_count(song)
    units = [ord(c) for c in "KOV1"] + [song.song_length // 32, song.speed, p]
    for column in song.columns:
        units += [ord(c) for c in column[:32 * p]]
    units += song.position_list
    units += song.instrument_table[:TABLE_SAVED]
    for i in range(1, DESCRIPTIONS + 1):
        units += [ord(c) for c in song.descriptions[i].ljust(DESCRIPTION_LENGTH)]
    return [u & 0xFFFF for u in units]


def encode_units(units):
    out = bytearray()
    for u in units:
        if u < 0x80:
            out.append(u)
        elif u < 0x800:
            out += bytes((0xC0 + (u >> 6), 0x80 + (u & 0x3F)))
        else:
            out += bytes((0xE0 + (u >> 12), 0x80 + ((u >> 6) & 0x3F), 0x80 + (u & 0x3F)))
    return bytes(out)


def encode(song):
    return encode_units(units_of(song))


def decode_units(data):
    """Units of a file that encode() could have written (for failure reports)."""
    units, i = [], 0
    while i < len(data):
        b = data[i]
        if b < 0x80:
            units.append(b)
            i += 1
        elif 0xC0 <= b < 0xE0 and i + 1 < len(data):
            units.append(((b & 0x1F) << 6) | (data[i + 1] & 0x3F))
            i += 2
        elif b >= 0xE0 and i + 2 < len(data):
            units.append(((b & 0x0F) << 12) | ((data[i + 1] & 0x3F) << 6) | (data[i + 2] & 0x3F))
            i += 3
        else:
            units.append(b)
            i += 1
    return units


def describe_difference(actual, expected):
    """A few lines naming where two song files part, by field and cell."""
    a, e = decode_units(actual), decode_units(expected)
    lines = [f"sizes: {len(actual)} bytes ({len(a)} units), expected {len(expected)} bytes "
             f"({len(e)} units)"]
    if len(a) < 7 or len(e) < 7:
        return "\n".join(lines)
    if a[4:7] != e[4:7]:
        lines.append(f"header length/speed/P: {a[4:7]}, expected {e[4:7]}")
        return "\n".join(lines)
    p = e[6]
    names = ["note", "volume", "instrument", "octave"]
    shown = 0
    for n, (x, y) in enumerate(zip(a, e)):
        if x == y:
            continue
        if n < 7:
            where = f"header unit {n}"
        elif n < 7 + 512 * p:
            k, cell = divmod(n - 7, 32 * p)
            pattern, row = divmod(cell, 32)
            where = f"{names[k // 4]} cell of channel {k % 4 + 1}, pattern {pattern} row {row}"
        elif n < 263 + 512 * p:
            where = f"position entry {n - 7 - 512 * p}"
        elif n < 512 + 512 * p:
            where = f"instrument table entry {n - 263 - 512 * p}"
        else:
            where = f"description unit {n - 512 - 512 * p}"
        lines.append(f"{where}: {chr(x)!r} ({x}), expected {chr(y)!r} ({y})")
        shown += 1
        if shown == 12:
            lines.append("...")
            break
    return "\n".join(lines)


class EditorModel:
    """The editor as far as the tests' actions change the song.

    Each method stands for one action that reaches the program in its own
    update; after it, the spinners bring the current values into range as the
    editor does at the end of every update outside playback.
    """

    def __init__(self):
        self.song = Song()
        self.mode = MODE_STANDBY
        self.cursor_column = 1
        self.cursor_row = 1
        self.position = 0
        self.current_instrument = 1
        self.current_octave = 2
        self.song_name = ""
        self.text_entry = False
        # The snapshots UNDO can go back to, oldest first; the start's new
        # song is the first, and the ring keeps the newest UNDO_SLOTS.
        self._snapshots = [self._columns()]
        self._snapshot = 0
        self._end_update()

    # ---- helpers -------------------------------------------------------
    def _table(self, k):
        return self.song.instrument_table[8 * self.current_instrument + k]

    def _set_table(self, k, value):
        self.song.instrument_table[8 * self.current_instrument + k] = value

    def _page_row(self):
        return self.song.position_list[self.position] * 32 + self.cursor_row - 1

    def _columns(self):
        return [list(column) for column in self.song.columns]

    def _push_snapshot(self):
        """A note entry: its snapshot becomes the current one, those that
        UNDOs stepped back from are dropped, and a full ring loses its oldest."""
        del self._snapshots[self._snapshot + 1:]
        self._snapshots.append(self._columns())
        del self._snapshots[:-UNDO_SLOTS]
        self._snapshot = len(self._snapshots) - 1

    def _channel(self):
        return (self.cursor_column + 1) // 2

    def _spin(self, name, step):
        """One spinner with an optional press (step -1, 0 or +1), clamped."""
        s = self.song
        if name == "OCT":
            value, lo, hi = self.current_octave, 0, 3
        elif name == "SPD":
            value, lo, hi = s.speed, 1, 16
        elif name == "LEN":
            value, lo, hi = s.song_length // 32, 1, 99
        elif name == "INSTRUMENT":
            value, lo, hi = self.current_instrument, 1, 15
        elif name == "POS":
            value, lo, hi = s.position_list[self.position], 0, 255
        elif name in _PLAIN:
            k, lo, hi = _PLAIN[name]
            value = self._table(k)
        else:
            k, scale = _PACKED[name]
            lo, hi = _PACKED_RANGE[name]
            value = self._table(k) // 16 if scale == 16 else self._table(k) % 16
        if step < 0 and value > lo:
            value -= 1
        if step > 0 and value < hi:
            value += 1
        return max(lo, min(hi, value))

    def _end_update(self, pressed=None, step=0):
        if self.mode == MODE_PLAYING:
            return
        results = {}
        for name in SPINNER_ORDER:
            if name in ("SWP", "AMT", "RPT", "E2P"):
                # Both nibbles of a packed entry are read before either is written.
                results[name] = self._spin(name, step if name == pressed else 0)
                if name == "AMT":
                    self._set_table(3, results["SWP"] * 16 + results["AMT"])
                if name == "E2P":
                    self._set_table(2, results["RPT"] * 16 + results["E2P"])
                continue
            value = self._spin(name, step if name == pressed else 0)
            if name == "OCT":
                self.current_octave = value
            elif name == "SPD":
                self.song.speed = value
            elif name == "LEN":
                self.song.song_length = value * 32
            elif name == "INSTRUMENT":
                self.current_instrument = value
            elif name == "POS":
                self.song.position_list[self.position] = value
            else:
                self._set_table(_PLAIN[name][0], value)

    # ---- actions -------------------------------------------------------
    def spinner(self, name, step):
        self._end_update(name, step)

    def edit_toggle(self):
        self.mode = MODE_EDITING if self.mode == MODE_STANDBY else MODE_STANDBY
        self._end_update()

    def key(self, name):
        if name == "Down":
            self.cursor_row = self.cursor_row % 32 + 1
        elif name == "Up":
            self.cursor_row = (self.cursor_row - 2) % 32 + 1
        elif name == "Tab":
            self.cursor_column = (self.cursor_column + 1) % 8 + 1
        elif name == "Right":
            self.cursor_column = self.cursor_column % 8 + 1
        elif name == "Left":
            self.cursor_column = (self.cursor_column - 2) % 8 + 1
        elif name == "Return":
            self.text_entry = False
        else:
            raise ValueError(f"no model of the key {name}")
        self._end_update()

    def undo(self):
        """UNDO, in any mode: the snapshot before the current one, while the
        ring holds one; volume digits typed since are taken back with it."""
        if self._snapshot > 0:
            self._snapshot -= 1
            self.song.columns = [list(c) for c in self._snapshots[self._snapshot]]
        self._end_update()

    def click_input_line(self):
        self.text_entry = True
        self.mode = MODE_STANDBY
        self._end_update()

    def char(self, c):
        if self.text_entry:
            if len(self.song_name) < 32 and c in ALLOWED_NAME_CHARS:
                self.song_name += c
        elif self.cursor_column % 2 == 0:
            self._volume_digit(c)
        else:
            self._note(c)
        if self.cursor_row > 32:
            self.cursor_row = 1  # the next update's cursor handling wraps it
        self._end_update()

    def _volume_digit(self, c):
        if self.mode != MODE_EDITING or c not in "0123456789abcdef":
            return
        self.song.set_cell(4 + self._channel() - 1, self._page_row(), c.upper())
        self.cursor_row += 1

    def _note(self, c):
        if self.mode != MODE_EDITING or ord(c) not in _NOTE_ENTRY:
            return
        ch, r = self._channel() - 1, self._page_row()
        self.song.set_cell(ch, r, c)
        if c in _NO_PITCH:
            self.song.set_cell(8 + ch, r, "0")
            self.song.set_cell(12 + ch, r, "0")
        else:
            self.song.set_cell(8 + ch, r, hex_digit(self.current_instrument))
            self.song.set_cell(12 + ch, r, str(self.current_octave))
            if self.song.columns[4 + ch][r] == "0":
                self.song.set_cell(4 + ch, r, "8")
        self._push_snapshot()
        self.cursor_row += 1

    def play_from_start(self):
        """F1 outside playback: the song as the temporary file then holds it."""
        self.position = 0
        self.mode = MODE_PLAYING
        return encode(self.song)

    def stop(self):
        self.mode = MODE_STANDBY
        self._end_update()
