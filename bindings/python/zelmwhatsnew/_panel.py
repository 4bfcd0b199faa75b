"""Lists and their displays."""

import collections.abc
import ctypes
import enum
import errno
import itertools
import os
import stat
import sys
import typing

from . import _native
from ._errors import FileError, Status, StoreError, check, error_of
from ._native import lib
from ._store import callbacks_of
from ._text import decode, encode


class Flags(enum.IntFlag):
    """Display flags, for display() and is_anything_new()."""
    NONE = 0
    NEW_CHANGES_ONLY = 0x01
    PLATFORM_FILTER = 0x02
    RELEVANCE_FILTER = 0x04
    SALIENCE_FILTER = 0x08
    RATING_MODE = 0x10


class Style(enum.IntEnum):
    """What a run of the display text covers."""
    ITEM_NAME = 0
    ITEM_DESCRIPTION = 1
    CHANGE_TEXT = 2
    MESSAGE = 3
    ASIDE = 4
    COMMIT_LINK = 5
    LINK = 6
    ISSUE_LINK = 7
    STATUS_LABEL = 9
    REVIEW_NOTE = 10
    STATUS_LABEL_SECONDARY = 11
    SEPARATOR = 13


class Role(enum.IntEnum):
    """What part of the panel a run belongs to, whatever its style. Stable
    values; a newer library may give a value not named here, which comes as
    a plain int."""
    UNKNOWN = 0
    HEADING = 1
    NOTHING_NEW = 2
    ITEM_NAME = 3
    STATUS_LABEL = 4
    DESCRIPTION = 5
    CHANGE_LINE = 6
    LINK = 7
    ANNOTATION = 8
    SEPARATOR = 9


class Unit(enum.IntEnum):
    """What the offsets of a display's runs and items count. CODE_POINTS
    index display.text as Python strings do; UTF8 index the bytes of
    display.text.encode("utf-8"), as the C++ interface counts; UTF16 index
    its UTF-16 units, as JavaScript, Qt and Windows strings count."""
    UTF8 = 0
    UTF16 = 1
    CODE_POINTS = 2


class Run(typing.NamedTuple):
    """A styled run: the display's text from start over length, in the
    display's unit. target is the address of a link style, else "";
    item_key the key of the item whose block holds the run, else ""; role
    the part of the panel it belongs to; target_is_url whether the target
    parses as an absolute URL with a host, which a URL type takes as it
    stands."""
    style: Style
    start: int
    length: int
    target: str
    item_key: str
    role: Role
    target_is_url: bool


class ShownItem(typing.NamedTuple):
    """An item the display showed: its key (for mark_rated), the registry key
    of its feature ("" for a section), its name and description as the panel
    shows them (the description "" when the rating panel hides it), in the
    rating panel the question of the file ("" for the panel's own), and where
    it stands, in the display's unit: from start over length runs from its
    headline through its last line, without the line break, the separator
    and the blank line after it."""
    key: str
    beta_key: str
    name: str
    description: str
    rating_question: str
    start: int
    length: int


# ZWN_RUN_TARGET_IS_URL
_RUN_TARGET_IS_URL = 0x01


class LoadReport(typing.NamedTuple):
    """What a load made of its What's New text, rows as the loader reads them
    (every line feed ends a row). held_no_change_row: the file gave the list
    no change line (a binary file, a file saved without its header row, an
    empty one), and its panel would show the registry's features alone; a
    host may refuse to show it. The list is loaded the same either way."""
    header_row: bool               # the first row that qualifies is a header row
    utf16_byte_order_mark: bool    # the text begins with one: a file saved as UTF-16
    bytes_read: int
    rows_read: int
    changes_since_rows: int
    change_rows_kept: int          # change rows that became change lines of an item
    skipped_blank: int             # no field holds more than blanks and tabs
    skipped_field_count: int       # not ten fields, and not a Changes-Since row
    skipped_empty_grouping_id: int
    skipped_read_as_header: int    # a change or Changes-Since row taken as the header
    skipped_no_item: int           # a change row that no item took
    invalid_utf8_bytes: int        # each shows as U+FFFD where it reaches the panel
    control_character_bytes: int   # C0 controls but tab, line feed, carriage return; DEL

    @property
    def rows_skipped(self):
        return (self.skipped_blank + self.skipped_field_count + self.skipped_empty_grouping_id +
                self.skipped_read_as_header + self.skipped_no_item)

    @property
    def held_no_change_row(self):
        return self.change_rows_kept == 0
# ZWN_LOAD_HOLD_WRITES
_LOAD_HOLD_WRITES = 0x01
# zwn_item_field runs from 0 to 4: key, beta key, name, description, rating
# question, the first fields of a ShownItem.
_ITEM_FIELDS = 5
_TEXT_ENCODING = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"


_REPORT_FLAGS = {"header_row", "utf16_byte_order_mark"}
_STYLES = {style.value: style for style in Style}
_ROLES = {role.value: role for role in Role}


class Runs(collections.abc.Sequence):
    """The runs of a display, sorted by start, as a sequence of Run: the
    runs of one style come in the order the display recorded them. The
    library's columns are copied once, each in one piece; each Run is made
    when it is asked for (an iteration makes them one by one, and keeps
    none). The columns themselves (styles, starts, lengths, roles: sequences
    of int) serve a walk over many runs at no cost beyond the copy."""

    __slots__ = ("_count", "styles", "starts", "lengths", "roles", "_flags", "_target_offsets",
                 "_target_lengths", "_items", "_item_keys", "_block", "_fields")

    def __init__(self, columns, block, item_keys):
        count = columns.count
        self._count = count

        def column(pointer, code):
            if not count:
                return memoryview(b"").cast(code)
            return memoryview(ctypes.string_at(pointer, 4 * count)).cast(code)

        self.styles = column(columns.style, "i")
        self.starts = column(columns.start, "I")
        self.lengths = column(columns.length, "I")
        self.roles = column(columns.role, "i")
        self._flags = column(columns.flags, "I")
        self._target_offsets = column(columns.target_offset, "I")
        self._target_lengths = column(columns.target_length, "I")
        self._items = column(columns.item, "i")
        self._item_keys = item_keys  # the shown items' keys, in their order
        self._block = block          # the strings of the targets
        self._fields = None

    def __len__(self):
        return self._count

    def _columns(self):
        """The fields of the runs as lists, one per field of Run, made once."""
        if self._fields is None:
            count = self._count
            # dict.get with the value as the default keeps a value that the
            # enum does not name as a plain int.
            styles = list(map(_STYLES.get, self.styles, self.styles))
            roles = list(map(_ROLES.get, self.roles, self.roles))
            targets = [""] * count
            offsets, lengths, block = self._target_offsets, self._target_lengths, self._block
            for index in itertools.compress(range(count), lengths):
                offset = offsets[index]
                targets[index] = block[offset:offset + lengths[index]].decode("utf-8",
                                                                             "surrogateescape")
            # The index -1 of a run outside every item finds the "" at the end.
            keys = list(map((self._item_keys + [""]).__getitem__, self._items))
            urls = [False] * count
            flags = self._flags
            for index in itertools.compress(range(count), flags):
                urls[index] = bool(flags[index] & _RUN_TARGET_IS_URL)
            self._fields = (styles, self.starts.tolist(), self.lengths.tolist(), targets, keys,
                            roles, urls)
        return self._fields

    def __getitem__(self, index):
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(self._count))]
        if index < 0:
            index += self._count
        if not 0 <= index < self._count:
            raise IndexError("run index out of range")
        return tuple.__new__(Run, [field[index] for field in self._columns()])

    def __iter__(self):
        return map(tuple.__new__, itertools.repeat(Run, self._count), zip(*self._columns()))

    def __repr__(self):
        return f"<{len(self)} runs>"


def _runs_of(handle, unit, item_keys):
    columns = _native.RunColumns()
    check(lib.zwn_display_run_columns(handle, int(unit), ctypes.byref(columns)))
    strings = ctypes.c_void_p()
    size = _native.c_size_t()
    check(lib.zwn_display_strings(handle, ctypes.byref(strings), ctypes.byref(size)))
    block = ctypes.string_at(strings.value, size.value) if size.value else b""
    return Runs(columns, block, item_keys)


def _text_of(handle):
    """The text as the C interface's UTF-8 text reads: an unpaired surrogate
    of the library's UTF-16 text is U+FFFD there, and here too."""
    text = ctypes.c_void_p()
    length = _native.c_size_t()
    check(lib.zwn_display_text_utf16(handle, ctypes.byref(text), ctypes.byref(length)))
    if not length.value:
        return ""
    units = (ctypes.c_char * (2 * length.value)).from_address(text.value)
    return str(units, _TEXT_ENCODING, "replace")


def _items_of(handle, unit):
    value = ctypes.c_void_p()
    length = _native.c_size_t()
    start = _native.c_size_t()
    value_out, length_out, start_out = (ctypes.byref(value), ctypes.byref(length),
                                        ctypes.byref(start))
    field_of, span_of = lib.zwn_display_item, lib.zwn_display_item_span
    items = []
    for index in range(lib.zwn_display_item_count(handle)):
        fields = []
        for field in range(_ITEM_FIELDS):
            check(field_of(handle, index, field, value_out, length_out))
            fields.append(decode(value.value, length.value))
        check(span_of(handle, index, int(unit), start_out, length_out))
        items.append(ShownItem(*fields, start.value, length.value))
    return items


class Display:
    """What a display showed: text (str), its runs (a sequence of Run) and
    the shown items (a list of ShownItem), with offsets in unit (a Unit;
    code points by default, which index text as Python strings do). It
    holds copies, nothing of the library.

    text is the display's text as the C interface's UTF-8 text has it: the
    library's UTF-16 text with U+FFFD for any unpaired surrogate (which only
    a C++ host's own texts can bring). Each such character counts one code
    point, one UTF-16 unit and the three bytes of U+FFFD, so the offsets of
    every unit index text, text.encode("utf-8") and text.encode("utf-16-le")
    alike."""

    __slots__ = ("text", "runs", "items", "unit", "_encoded")

    def __init__(self, text, runs, items, unit=Unit.CODE_POINTS):
        self.text = text
        self.runs = runs
        self.items = items
        self.unit = unit
        self._encoded = None  # the text in the unit's encoding, made on first need

    @classmethod
    def _take(cls, handle, unit):
        try:
            items = _items_of(handle, unit)
            return cls(_text_of(handle), _runs_of(handle, unit, [item.key for item in items]),
                       items, unit)
        finally:
            lib.zwn_display_free(handle)

    def part(self, start, length):
        """The text from start over length in the display's unit, as a str:
        the text a run or an item covers is display.part(run.start, run.length)."""
        if self.unit == Unit.CODE_POINTS:
            return self.text[start:start + length]
        if self._encoded is None:
            self._encoded = self.text.encode("utf-8" if self.unit == Unit.UTF8 else _TEXT_ENCODING)
        if self.unit == Unit.UTF8:
            return self._encoded[start:start + length].decode("utf-8")
        return self._encoded[2 * start:2 * (start + length)].decode(_TEXT_ENCODING)

    def __repr__(self):
        return (f"Display(text={self.text[:40]!r}..., {len(self.runs)} runs, "
                f"{len(self.items)} items)")


class List:
    """A loaded What's New list. Use it from one thread at a time, as a
    context manager or closing it when done; the store it was loaded with
    must stay usable until then.

    store: None for the core library's debug database; a MemoryStore; or any
    mapping of str to str (a dict, a shelf), read with get() and written
    with item assignment.

    Loaded with hold_writes=True, the list keeps what its displays and
    ratings write until commit(), which the host calls once the panel is on
    screen; it reads its own held writes back meanwhile. A panel never shown
    records nothing: call discard(), or close the list without a commit.

        with zwn.List.load_file(path, store=settings, hold_writes=True) as panel:
            shown = panel.display()
            if show(shown):
                panel.commit()      # StoreError when the save fails; still held
    """

    def __init__(self, handle, keeper):
        self._handle = handle
        self._keeper = keeper  # the store's callbacks, alive as long as the list

    @classmethod
    def load(cls, text, store=None, hold_writes=False):
        """A list from the text (str or UTF-8 bytes) of a What's New file."""
        data = encode(text, "text")
        return cls._load(lib.zwn_list_load_with, data, store, hold_writes)

    @classmethod
    def load_file(cls, path, store=None, hold_writes=False):
        """A list from a What's New file (a str, bytes or path-like name);
        FileError, an OSError with errno, strerror and filename, when it
        cannot be read. The library reads files of UTF-8 names; a name that
        is not UTF-8 (bytes of another encoding, or a str that os.fsdecode
        gave them) is read here, and its bytes loaded, as c.h advises."""
        name = os.fspath(path)
        data = name if isinstance(name, bytes) else name.encode("utf-8", "surrogateescape")
        try:
            data.decode("utf-8")
        except UnicodeDecodeError:
            return cls.load(_read_bytes(name), store, hold_writes)
        return cls._load(lib.zwn_list_load_file_with, data, store, hold_writes, name)

    @classmethod
    def _load(cls, function, data, store, hold_writes, filename=None):
        callbacks, keeper = callbacks_of(store)
        handle = ctypes.c_void_p()
        status = function(data, len(data), ctypes.byref(callbacks) if callbacks else None,
                          _LOAD_HOLD_WRITES if hold_writes else 0, ctypes.byref(handle))
        _check_with_store(status, keeper, filename)
        return cls(handle, keeper)

    def close(self):
        handle, self._handle = self._handle, None
        if handle:
            lib.zwn_list_free(handle)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        self.close()

    def _live(self):
        if not self._handle:
            raise ValueError("the list is closed")
        return self._handle

    def commit(self):
        """Hands the held writes to the store, in the order their keys were
        first written. When a write fails, StoreError (caused by the
        mapping's exception): the writes before it stand, and every write
        stays held for a later commit or discard. Does nothing for a list
        loaded without hold_writes."""
        _check_with_store(lib.zwn_list_commit(self._live()), self._keeper)

    def discard(self):
        """Drops the held writes without writing anything and reads the store
        again, so that what the dropped displays recorded counts as never
        shown."""
        _check_with_store(lib.zwn_list_discard(self._live()), self._keeper)

    @property
    def load_report(self):
        """The LoadReport of the list's load."""
        report = _native.LoadReport()
        report.size = ctypes.sizeof(report)
        check(lib.zwn_list_load_report(self._live(), ctypes.byref(report)))
        return LoadReport(*(bool(getattr(report, name)) if name in _REPORT_FLAGS
                            else getattr(report, name) for name in LoadReport._fields))

    @property
    def has_held_writes(self):
        """Whether writes wait for a commit."""
        return bool(lib.zwn_list_has_held_writes(self._live()))

    def refresh(self):
        """Reads the store again: what a display showed counts as seen from
        here on, so refresh after a display before asking again for a badge."""
        _check_with_store(lib.zwn_list_refresh(self._live()), self._keeper)

    def is_anything_new(self, flags=Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER):
        """Whether a display with these flags would show any item, as of the
        last refresh (loading counts as one) and the ratings marked since."""
        answer = ctypes.c_int()
        check(lib.zwn_list_is_anything_new(self._live(), int(flags), ctypes.byref(answer)))
        return bool(answer.value)

    def is_anything_needing_rating(self):
        answer = ctypes.c_int()
        check(lib.zwn_list_is_anything_needing_rating(self._live(), ctypes.byref(answer)))
        return bool(answer.value)

    def mark_rated(self, key):
        """Records the user's rating of the item of key (a ShownItem's key);
        NotFoundError for a key of no item, InvalidArgumentError for a section."""
        data = encode(key, "key")
        _check_with_store(lib.zwn_list_mark_rated(self._live(), data, len(data)), self._keeper)

    def display(self, flags=Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER, separator="",
                unit=Unit.CODE_POINTS):
        """Renders the panel, records what it showed and writes the store;
        the runs and items count in unit (a Unit)."""
        unit = Unit(unit)
        data = encode(separator, "separator")
        handle = ctypes.c_void_p()
        status = lib.zwn_list_display(self._live(), int(flags), data, len(data),
                                      ctypes.byref(handle))
        _check_with_store(status, self._keeper)
        return Display._take(handle, unit)


def _read_bytes(name):
    """The bytes of the regular file name, as the library reads one: a
    folder or another kind of file (a FIFO, which could block) fails."""
    try:
        descriptor = os.open(name, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0))
    except OSError as error:
        raise FileError(Status.IO, f"cannot read {name!r}: {error.strerror}", error.errno,
                        name) from error
    with os.fdopen(descriptor, "rb") as file:
        mode = os.fstat(descriptor).st_mode
        if not stat.S_ISREG(mode):
            number = errno.EISDIR if stat.S_ISDIR(mode) else errno.EINVAL
            raise FileError(Status.IO, f"cannot read {name!r}: not a regular file", number, name)
        return file.read()


def _check_with_store(status, keeper, filename=None):
    """Raises for a failed call; a StoreError caused by the mapping's own
    exception carries it as __cause__."""
    raised = getattr(keeper, "raised", None)
    if raised is not None:
        keeper.raised = None
    if status == Status.OK:
        return
    error = error_of(status, filename)
    if isinstance(error, StoreError) and raised is not None:
        raise error from raised
    raise error
