"""Strings between Python and the C interface: UTF-8 in, UTF-8 out."""

import ctypes

from ._errors import check
from ._native import lib


def encode(text, name="text"):
    """UTF-8 bytes of a str (bytes pass as they are); lone surrogates that a
    decode with surrogateescape made become their bytes again."""
    if isinstance(text, bytes):
        return text
    if not isinstance(text, str):
        raise TypeError(f"{name} must be str or bytes, not {type(text).__name__}")
    return text.encode("utf-8", "surrogateescape")


def decode(address, length):
    """The str of length UTF-8 bytes at address; bytes that are not UTF-8
    become lone surrogates (surrogateescape), so that encode gives them back."""
    if not length:
        return ""
    return ctypes.string_at(address, length).decode("utf-8", "surrogateescape")


def text_out(call):
    """The str of the text (a zwn_text) that call hands out through the
    out-parameter it is given, such as
    text_out(lambda handle: lib.zwn_config_get_entry(key, len(key), handle));
    the text is freed once read."""
    handle = ctypes.c_void_p()
    check(call(ctypes.byref(handle)))
    try:
        length = ctypes.c_size_t()
        return decode(lib.zwn_text_data(handle, ctypes.byref(length)), length.value)
    finally:
        lib.zwn_text_free(handle)
