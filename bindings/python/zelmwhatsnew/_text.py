"""Strings between Python and the C interface: UTF-8 in, UTF-8 out."""

import ctypes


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
