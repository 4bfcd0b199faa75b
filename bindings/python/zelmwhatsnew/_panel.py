"""Lists and their displays."""

import collections.abc
import ctypes
import enum
import os
import struct
import sys
import typing

from . import _native
from ._errors import Status, StoreError, check, error_of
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


class Run(typing.NamedTuple):
    """A styled run: text[start:start + length] of the display's text. target
    is the address of a link style, else ""; item_key the key of the item
    whose block holds the run, else ""."""
    style: Style
    start: int
    length: int
    target: str
    item_key: str


class ShownItem(typing.NamedTuple):
    """An item the display showed: its key (for mark_rated), the registry key
    of its feature ("" for a section), its name and description as the panel
    shows them (the description "" when the rating panel hides it), in the
    rating panel the question of the file ("" for the panel's own), and where
    it stands: text[start:start + length] runs from its headline through its
    last line, without the line break, the separator and the blank line
    after it."""
    key: str
    beta_key: str
    name: str
    description: str
    rating_question: str
    start: int
    length: int


_UNIT_CODE_POINTS = 2
# zwn_item_field runs from 0 to 4: key, beta key, name, description, rating
# question, the first fields of a ShownItem.
_ITEM_FIELDS = 5
# zwn_run in the machine's own layout: int32_t, then size_t and pointers.
_RUN = struct.Struct("iNNPNPN")
assert _RUN.size == ctypes.sizeof(_native.Run)
_STYLES = {style.value: style for style in Style}
_TEXT_ENCODING = "utf-16-le" if sys.byteorder == "little" else "utf-16-be"


class Runs(collections.abc.Sequence):
    """The runs of a display, sorted by start, as a sequence of Run. The
    library's array and the block of their strings are copied once; each
    Run, and each of its strings, is made when it is first asked for."""

    __slots__ = ("_raw", "_base", "_strings", "_decoded")

    def __init__(self, raw, base, strings):
        self._raw = raw          # the zwn_run array
        self._base = base        # where the strings' block was in the library
        self._strings = strings  # the block
        self._decoded = {}

    def __len__(self):
        return len(self._raw) // _RUN.size

    def _string(self, address, length):
        if not length:
            return ""
        found = self._decoded.get(address)
        if found is None:
            offset = address - self._base
            found = self._strings[offset:offset + length].decode("utf-8", "surrogateescape")
            self._decoded[address] = found
        return found

    def _run(self, fields):
        style, start, length, target, target_length, key, key_length = fields
        return tuple.__new__(Run, (_STYLES.get(style, style), start, length,
                                   self._string(target, target_length),
                                   self._string(key, key_length)))

    def __getitem__(self, index):
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(len(self)))]
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError("run index out of range")
        return self._run(_RUN.unpack_from(self._raw, index * _RUN.size))

    def __iter__(self):
        run = self._run
        for fields in _RUN.iter_unpack(self._raw):
            yield run(fields)

    def __repr__(self):
        return f"<{len(self)} runs>"


def _runs_of(handle):
    runs = ctypes.POINTER(_native.Run)()
    count = _native.c_size_t()
    check(lib.zwn_display_runs(handle, _UNIT_CODE_POINTS, ctypes.byref(runs),
                               ctypes.byref(count)))
    strings = ctypes.c_void_p()
    size = _native.c_size_t()
    check(lib.zwn_display_strings(handle, ctypes.byref(strings), ctypes.byref(size)))
    raw = ctypes.string_at(runs, count.value * _RUN.size) if count.value else b""
    block = ctypes.string_at(strings.value, size.value) if size.value else b""
    return Runs(raw, strings.value or 0, block)


def _text_of(handle):
    text = ctypes.c_void_p()
    length = _native.c_size_t()
    check(lib.zwn_display_text_utf16(handle, ctypes.byref(text), ctypes.byref(length)))
    if not length.value:
        return ""
    units = (ctypes.c_char * (2 * length.value)).from_address(text.value)
    return str(units, _TEXT_ENCODING, "surrogatepass")


def _items_of(handle):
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
        check(span_of(handle, index, _UNIT_CODE_POINTS, start_out, length_out))
        items.append(ShownItem(*fields, start.value, length.value))
    return items


class Display:
    """What a display showed: text (str), its runs (a sequence of Run) with
    offsets in code points, which index text as Python strings do, and the
    shown items (a list of ShownItem). It holds copies, nothing of the
    library."""

    __slots__ = ("text", "runs", "items")

    def __init__(self, text, runs, items):
        self.text = text
        self.runs = runs
        self.items = items

    @classmethod
    def _take(cls, handle):
        try:
            return cls(_text_of(handle), _runs_of(handle), _items_of(handle))
        finally:
            lib.zwn_display_free(handle)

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
    """

    def __init__(self, handle, keeper):
        self._handle = handle
        self._keeper = keeper  # the store's callbacks, alive as long as the list

    @classmethod
    def load(cls, text, store=None):
        """A list from the text (str or UTF-8 bytes) of a What's New file."""
        data = encode(text, "text")
        return cls._load(lib.zwn_list_load, data, store)

    @classmethod
    def load_file(cls, path, store=None):
        """A list from a What's New file; FileError when it cannot be read."""
        data = encode(os.fspath(path), "path")
        return cls._load(lib.zwn_list_load_file, data, store)

    @classmethod
    def _load(cls, function, data, store):
        callbacks, keeper = callbacks_of(store)
        handle = ctypes.c_void_p()
        status = function(data, len(data), ctypes.byref(callbacks) if callbacks else None,
                          ctypes.byref(handle))
        _check_with_store(status, keeper)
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

    def display(self, flags=Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER, separator=""):
        """Renders the panel, records what it showed and writes the store."""
        data = encode(separator, "separator")
        handle = ctypes.c_void_p()
        status = lib.zwn_list_display(self._live(), int(flags), data, len(data),
                                      ctypes.byref(handle))
        _check_with_store(status, self._keeper)
        return Display._take(handle)


def _check_with_store(status, keeper):
    """Raises for a failed call; a StoreError caused by the mapping's own
    exception carries it as __cause__."""
    raised = getattr(keeper, "raised", None)
    if raised is not None:
        keeper.raised = None
    if status == Status.OK:
        return
    error = error_of(status)
    if isinstance(error, StoreError) and raised is not None:
        raise error from raised
    raise error
