"""The store of a list: the library's memory store, or any mapping."""

import collections.abc
import ctypes

from . import _native
from ._errors import Status, check
from ._native import lib
from ._text import decode, encode


class MemoryStore(collections.abc.MutableMapping):
    """The library's store in memory: str keys and values in key order (of
    their UTF-8 bytes). A list reaches it without calling back into Python.
    Fill it from saved state before loading a list, save it after a display
    (dict(store) gives a plain copy)."""

    def __init__(self, entries=()):
        handle = ctypes.c_void_p()
        check(lib.zwn_memory_store_new(ctypes.byref(handle)))
        self._handle = handle
        self.update(entries)

    def __del__(self):
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            lib.zwn_memory_store_free(handle)

    def _callbacks(self):
        store = _native.Store()
        check(lib.zwn_memory_store_as_store(self._handle, ctypes.byref(store)))
        return store

    def __getitem__(self, key):
        data = encode(key, "key")
        value = ctypes.c_void_p()
        length = _native.c_size_t()
        status = lib.zwn_memory_store_get(self._handle, data, len(data), ctypes.byref(value),
                                          ctypes.byref(length))
        if status == Status.NOT_FOUND:
            raise KeyError(key)
        check(status)
        return decode(value.value, length.value)

    def __setitem__(self, key, value):
        key_data, value_data = encode(key, "key"), encode(value, "value")
        check(lib.zwn_memory_store_set(self._handle, key_data, len(key_data), value_data,
                                       len(value_data)))

    def __delitem__(self, key):
        # The library's store has no removal: keep the others and rebuild it.
        entries = dict(self)
        del entries[key]
        check(lib.zwn_memory_store_clear(self._handle))
        self.update(entries)

    def __len__(self):
        return lib.zwn_memory_store_count(self._handle)

    def __iter__(self):
        return iter([key for key, _ in self._entries()])

    def items(self):
        return self._entries()

    def _entries(self):
        entries = []
        key, value = ctypes.c_void_p(), ctypes.c_void_p()
        key_length, value_length = _native.c_size_t(), _native.c_size_t()
        for index in range(len(self)):
            check(lib.zwn_memory_store_entry(self._handle, index, ctypes.byref(key),
                                             ctypes.byref(key_length), ctypes.byref(value),
                                             ctypes.byref(value_length)))
            entries.append((decode(key.value, key_length.value),
                            decode(value.value, value_length.value)))
        return entries

    def __repr__(self):
        return f"MemoryStore({dict(self._entries())!r})"


class MappingStore:
    """The C callbacks over a mapping: get reads mapping.get(key) (str, bytes
    or None for nothing), set assigns mapping[key]. An exception of the
    mapping fails the call in progress; it is kept in `raised` until the
    binding raises it as the StoreError's cause."""

    def __init__(self, mapping):
        self.mapping = mapping
        self.raised = None
        self._value = b""  # the bytes the last get gave, alive until the next call
        self.get = _native.GET_FN(self._get)
        self.set = _native.SET_FN(self._set)
        self.callbacks = _native.Store(self.get, self.set, None)

    def _get(self, _context, key, key_length, value, value_length):
        try:
            found = self.mapping.get(decode(key, key_length))
            if found is None:
                return Status.OK
            self._value = encode(found, "a stored value")
            value[0] = ctypes.cast(ctypes.c_char_p(self._value), ctypes.c_void_p)
            value_length[0] = len(self._value)
            return Status.OK
        except BaseException as error:  # noqa: B036 - nothing may unwind into C
            self.raised = error
            return Status.STORE

    def _set(self, _context, key, key_length, value, value_length):
        try:
            self.mapping[decode(key, key_length)] = decode(value, value_length)
            return Status.OK
        except BaseException as error:  # noqa: B036 - nothing may unwind into C
            self.raised = error
            return Status.STORE


def callbacks_of(store):
    """The zwn_store for a list and the object that keeps it alive: the
    memory store itself, or the callbacks over a mapping; (None, None) for
    the debug database."""
    if store is None:
        return None, None
    if isinstance(store, MemoryStore):
        return store._callbacks(), store
    if not isinstance(store, collections.abc.Mapping):
        raise TypeError(f"store must be a mapping, not {type(store).__name__}")
    adapter = MappingStore(store)
    return adapter.callbacks, adapter
