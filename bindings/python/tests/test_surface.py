"""The package's surface as a host meets it: what a star import brings, the
registry's visibility as the library reads it, the messages of a wrong
argument's type, the text of a display, and lists that give their memory
back."""

import ctypes
import ctypes.util

import pytest

import zelmwhatsnew as zwn
from conftest import whats_new

PUBLIC_NAMES = {"config", "Display", "Error", "FileError", "Flags", "Font", "InternalError",
                "InvalidArgumentError", "List", "LoadReport", "MemoryStore", "NoMemoryError", "NotFoundError",
                "RIGHT_MARGIN", "Role", "Run", "ShownItem", "Status", "StoreError", "Style", "TAB_WIDTH",
                "Unit",
                "font_size", "library_version", "validate_file"}


def test_a_star_import_brings_every_public_name():
    names = {}
    exec("from zelmwhatsnew import *", names)  # an unknown name in __all__ raises here
    assert set(names) - {"__builtins__"} == PUBLIC_NAMES
    for name in PUBLIC_NAMES:
        assert names[name] is getattr(zwn, name), name


@pytest.mark.parametrize("name, visibility, salience, shown", [
    ("visible by default", zwn.config.Visibility.DEFAULT, "", True),
    ("hidden by default", zwn.config.Visibility.HIDDEN_BY_DEFAULT, "", False),
    ("hidden by default, unhidden by a line", zwn.config.Visibility.HIDDEN_BY_DEFAULT,
     "unhidebetafeature", True),
    ("visible by default, hidden by a line", zwn.config.Visibility.DEFAULT, "hidebetafeature",
     False),
])
def test_visibility_registers_and_hides_as_the_library_reads_it(name, visibility, salience,
                                                                 shown):
    zwn.config.register_beta_feature("Tagging", "ZELM-1", "Tagging", "Tags.",
                                     visibility=visibility, enabled=True, available=True)
    text = whats_new(("25.2", "ZELM-1", "ZELM-11", "Tags as you import"),
                     ("25.2", "ZELM-1", "ZELM-12", "Faster", {"salience": salience}))
    with zwn.List.load(text, store={}) as panel:
        keys = [item.key for item in panel.display(0).items]
    assert ("ZELM-1" in keys) == shown, name


@pytest.mark.parametrize("call, message", [
    (lambda: zwn.List.load("", store=42), "store must be a mapping, not int"),
    (lambda: zwn.List.load("", store=["a"]), "store must be a mapping, not list"),
    (lambda: zwn.config.get_entry(42), "key must be str or bytes, not int"),
    (lambda: zwn.config.set_entry("k", 4.5), "value must be str or bytes, not float"),
    (lambda: zwn.List.load(None), "text must be str or bytes, not NoneType"),
])
def test_a_wrong_type_is_a_type_error_that_names_the_argument(call, message):
    with pytest.raises(TypeError) as raised:
        call()
    assert str(raised.value) == message


def test_a_display_shows_the_start_of_its_text_and_its_counts():
    text = whats_new(("25.2", "MISC", "ZELM-11", "Faster start"))
    with zwn.List.load(text, store={}) as panel:
        shown = panel.display(0)
    assert repr(shown) == ("Display(text='\\n\\tChanges since v25.1\\n\\nMiscellaneous\\n\\t\u2022 '..., "
                           "6 runs, 1 items)")


def _bytes_in_use():
    """The bytes that the process's allocator has handed out and not taken
    back: the sanitizers' count when their runtime is loaded (their
    allocator replaces malloc), else what the C library's malloc says."""
    process = ctypes.CDLL(None)
    sanitizer = getattr(process, "__sanitizer_get_current_allocated_bytes", None)
    if sanitizer is not None:
        sanitizer.restype = ctypes.c_size_t
        return sanitizer()

    class MallInfo2(ctypes.Structure):
        _fields_ = [(name, ctypes.c_size_t) for name in (
            "arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks", "fsmblks", "uordblks",
            "fordblks", "keepcost")]
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    libc.mallinfo2.restype = MallInfo2
    info = libc.mallinfo2()
    return info.uordblks + info.hblkhd


def test_a_closed_list_gives_its_memory_back():
    rows = [("25.2", f"ZELM-{n}", f"ZELM-{1000 + n}", f"Change number {n} " + "x" * 100)
            for n in range(400)]
    text = whats_new(*rows)
    with zwn.List.load(text, store={}) as panel:
        panel.display(0)
    before = _bytes_in_use()
    with zwn.List.load(text, store={}) as panel:
        one_list = _bytes_in_use() - before
    assert one_list > 100_000, "too small a list to tell a leak from the interpreter's own"
    for _ in range(50):
        with zwn.List.load(text, store={}) as panel:
            panel.display(0)
        # A list dropped without close() is freed by the collector.
        zwn.List.load(text, store={})
    grown = _bytes_in_use() - before
    # A list that kept its memory would leave 100 of them behind.
    assert grown < 10 * one_list, (grown, one_list)
