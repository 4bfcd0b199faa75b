"""The What's New panel of desktop applications, over the C interface of the
zelmwhatsnew shared library (ctypes; nothing to compile).

    import zelmwhatsnew as zwn

    zwn.config.set_client(version="25.2", build="45", platform="Windows")
    zwn.config.register_beta_feature("AutoTagging", "ZELM-2101", "Smart auto-tagging",
                                     enabled=True, available=True)
    store = {}                                  # any mapping; kept by the host
    with zwn.List.load_file("WhatsNew.csv", store=store) as panel:
        if panel.is_anything_new():
            shown = panel.display()
            for run in shown.runs:              # offsets index shown.text
                piece = shown.text[run.start:run.start + run.length]

The library is found through ZELMWHATSNEW_LIBRARY (the path of the library
file), the pkg-config file zelmwhatsnew.pc, or the system's library path.
"""

import ctypes as _ctypes
import enum as _enum
import os as _os

from . import config
from ._errors import (Error, FileError, InternalError, InvalidArgumentError, NoMemoryError,
                      NotFoundError, Status, StoreError)
from ._errors import check as _check
from ._native import lib as _lib
from ._panel import Display, Flags, List, LoadReport, Role, Run, ShownItem, Style, Unit
from ._store import MemoryStore
from ._text import encode as _encode
from ._text import text_out as _text_out

__all__ = ["config", "Display", "Error", "FileError", "Flags", "Font", "InternalError",
           "InvalidArgumentError", "List", "LoadReport", "MemoryStore", "NoMemoryError", "NotFoundError",
           "RIGHT_MARGIN", "Role", "Run", "ShownItem", "Status", "StoreError", "Style", "TAB_WIDTH", "Unit",
           "font_size", "library_version", "validate_file"]

__version__ = "1.0.0"


def library_version():
    """The version of the loaded shared library, such as "1.0.0"."""
    return _lib.zwn_version_string().decode("ascii")


def validate_file(path):
    """The line of the "ValidateWhatsNew" console command for the file, without
    its line end: 'Reading What's New file at "PATH" finished', or 'Failed to
    read What's New file at "PATH" with result: N'."""
    data = _encode(_os.fspath(path), "path")
    return _text_out(lambda handle: _lib.zwn_validate_file(data, len(data), handle))


class Font(_enum.IntEnum):
    """The fonts of the layout constants."""
    TITLE = 0
    HEADER = 1
    BUTTONS = 2
    NORMAL = 3
    NORMAL_SMALL = 4
    HOT_SPOT = 5
    HOT_SPOT_COPY = 6


def font_size(font):
    """The size of a Font in device-independent pixels."""
    size = _ctypes.c_float()
    _check(_lib.zwn_font_size(int(font), _ctypes.byref(size)))
    return size.value


# In widths of a space of the normal font, and in device-independent pixels.
TAB_WIDTH = _lib.zwn_tab_width()
RIGHT_MARGIN = _lib.zwn_right_margin()
