"""The shared library and the prototypes of its C interface (zelmwhatsnew/c.h)."""

import ctypes
import ctypes.util
import os
import subprocess
import sys

MAJOR_VERSION = 1
_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))


def library_file_name(platform=sys.platform):
    """The file name of the library of this major version on a platform."""
    if platform == "win32":
        return "zelmwhatsnew.dll"
    if platform == "darwin":
        return f"libzelmwhatsnew.{MAJOR_VERSION}.dylib"
    return f"libzelmwhatsnew.so.{MAJOR_VERSION}"


def _pkg_config_libdir():
    try:
        return subprocess.run(
            ["pkg-config", "--variable=libdir", "zelmwhatsnew"],
            capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


def candidates(platform=sys.platform, environ=os.environ, package_dir=_PACKAGE_DIR,
               isfile=os.path.isfile, pkg_config_libdir=_pkg_config_libdir,
               find_library=ctypes.util.find_library):
    """Where the library may be, in the order tried.

    On Windows: zelmwhatsnew.dll beside the package (where an installer that
    ships both puts it); then the file ZELMWHATSNEW_LIBRARY names; then the
    DLL by its name alone, which the system looks for in the folders of its
    safe DLL search: the application's, the system's and those the host
    added with os.add_dll_directory (not PATH). A DLL loaded by its path
    finds the DLLs it needs in its own folder.

    Elsewhere: ZELMWHATSNEW_LIBRARY names the library file (a build tree's,
    say), and nothing else is tried; without it, the libdir of the installed
    pkg-config file zelmwhatsnew.pc (which PKG_CONFIG_PATH may point to),
    then the system's library search path.
    """
    name = library_file_name(platform)
    named = environ.get("ZELMWHATSNEW_LIBRARY")
    if platform == "win32":
        beside = os.path.join(package_dir, name)
        if isfile(beside):
            yield beside
        if named:
            yield named
        yield name
        return
    if named:
        yield named
        return
    libdir = pkg_config_libdir()
    if libdir:
        yield os.path.join(libdir, name)
    found = find_library("zelmwhatsnew")
    if found:
        yield found
    yield name


def load(tried_candidates, platform=sys.platform, open_library=ctypes.CDLL):
    """The first candidate that loads and has this major version."""
    tried = []
    for candidate in tried_candidates:
        try:
            library = open_library(candidate)
        except OSError as error:
            tried.append(f"{candidate}: {error}")
            continue
        library.zwn_version_number.restype = ctypes.c_int
        library.zwn_version_number.argtypes = []
        major = library.zwn_version_number() // 10000
        if major != MAJOR_VERSION:
            tried.append(f"{candidate}: version {major}, not {MAJOR_VERSION}")
            continue
        return library
    if platform == "win32":
        hint = ("put it beside the package, set ZELMWHATSNEW_LIBRARY to its path, or add its "
                "folder with os.add_dll_directory before the import")
    else:
        hint = ("set ZELMWHATSNEW_LIBRARY to its path, or PKG_CONFIG_PATH to the folder of "
                "zelmwhatsnew.pc")
    raise ImportError(f"zelmwhatsnew: cannot load the shared library {library_file_name(platform)} "
                      f"({hint}):\n  " + "\n  ".join(tried))


lib = load(candidates())

c_char_p = ctypes.c_char_p
c_size_t = ctypes.c_size_t
c_int = ctypes.c_int
c_uint = ctypes.c_uint
c_void_p = ctypes.c_void_p
status_t = ctypes.c_int
P = ctypes.POINTER

# Out-parameters for strings are char** read as void*, so that a text holding
# NUL bytes is read with its length.
c_char_pp = P(ctypes.c_void_p)


class Store(ctypes.Structure):
    pass


GET_FN = ctypes.CFUNCTYPE(status_t, c_void_p, ctypes.c_void_p, c_size_t, c_char_pp, P(c_size_t))
SET_FN = ctypes.CFUNCTYPE(status_t, c_void_p, ctypes.c_void_p, c_size_t, ctypes.c_void_p,
                          c_size_t)
Store._fields_ = [("get", GET_FN), ("set", SET_FN), ("context", c_void_p)]


class Translation(ctypes.Structure):
    _fields_ = [("key", c_char_p), ("key_length", c_size_t),
                ("text", c_char_p), ("text_length", c_size_t)]


class LoadReport(ctypes.Structure):
    """zwn_load_report."""
    _fields_ = [(name, ctypes.c_uint32) for name in (
        "size", "header_row", "utf16_byte_order_mark", "resource_found")] + [
        (name, ctypes.c_uint64) for name in (
            "bytes_read", "rows_read", "changes_since_rows", "change_rows_kept", "skipped_blank",
            "skipped_field_count", "skipped_empty_grouping_id", "skipped_read_as_header",
            "skipped_no_item", "invalid_utf8_bytes", "control_character_bytes")]


class RunColumns(ctypes.Structure):
    """zwn_run_columns: the runs as parallel arrays of 32-bit integers."""
    _fields_ = [("count", c_size_t)] + [
        (name, c_void_p) for name in ("style", "role", "flags", "start", "length", "target_offset",
                                      "target_length", "item_key_offset", "item_key_length",
                                      "item")]


_PROTOTYPES = {
    "zwn_version_string": (c_char_p, []),
    "zwn_last_error": (c_char_p, []),
    "zwn_text_data": (c_void_p, [c_void_p, P(c_size_t)]),
    "zwn_text_free": (None, [c_void_p]),
    "zwn_config_set_client_version": (status_t, [c_char_p, c_size_t]),
    "zwn_config_set_client_build_number": (status_t, [c_char_p, c_size_t]),
    "zwn_config_set_client_platform": (status_t, [c_char_p, c_size_t]),
    "zwn_config_set_internal_features_allowed": (status_t, [c_int]),
    "zwn_config_set_usage_logging": (status_t, [c_int]),
    "zwn_config_set_terminating": (status_t, [c_int]),
    "zwn_config_register_beta_feature": (
        status_t, [c_char_p, c_size_t, c_char_p, c_size_t, c_char_p, c_size_t, c_char_p, c_size_t,
                   c_int, c_int, c_int, c_int]),
    "zwn_config_set_feature_enabled": (status_t, [c_char_p, c_size_t, c_int]),
    "zwn_config_set_feature_available": (status_t, [c_char_p, c_size_t, c_int]),
    "zwn_config_clear_beta_features": (status_t, []),
    "zwn_config_set_entry": (status_t, [c_char_p, c_size_t, c_char_p, c_size_t]),
    "zwn_config_get_entry": (status_t, [c_char_p, c_size_t, P(c_void_p)]),
    "zwn_config_set_translations": (status_t, [P(Translation), c_size_t]),
    "zwn_config_reset": (status_t, []),
    "zwn_memory_store_new": (status_t, [P(c_void_p)]),
    "zwn_memory_store_free": (None, [c_void_p]),
    "zwn_memory_store_as_store": (status_t, [c_void_p, P(Store)]),
    "zwn_memory_store_set": (status_t, [c_void_p, c_char_p, c_size_t, c_char_p, c_size_t]),
    "zwn_memory_store_get": (status_t, [c_void_p, c_char_p, c_size_t, c_char_pp, P(c_size_t)]),
    "zwn_memory_store_count": (c_size_t, [c_void_p]),
    "zwn_memory_store_entry": (status_t, [c_void_p, c_size_t, c_char_pp, P(c_size_t), c_char_pp,
                                          P(c_size_t)]),
    "zwn_memory_store_clear": (status_t, [c_void_p]),
    "zwn_list_load": (status_t, [c_char_p, c_size_t, P(Store), P(c_void_p)]),
    "zwn_list_load_file": (status_t, [c_char_p, c_size_t, P(Store), P(c_void_p)]),
    "zwn_list_load_with": (status_t, [c_char_p, c_size_t, P(Store), c_uint, P(c_void_p)]),
    "zwn_list_load_file_with": (status_t, [c_char_p, c_size_t, P(Store), c_uint, P(c_void_p)]),
    "zwn_list_commit": (status_t, [c_void_p]),
    "zwn_list_discard": (status_t, [c_void_p]),
    "zwn_list_has_held_writes": (c_int, [c_void_p]),
    "zwn_list_load_report": (status_t, [c_void_p, P(LoadReport)]),
    "zwn_list_free": (None, [c_void_p]),
    "zwn_list_refresh": (status_t, [c_void_p]),
    "zwn_list_is_anything_new": (status_t, [c_void_p, c_uint, P(c_int)]),
    "zwn_list_is_anything_needing_rating": (status_t, [c_void_p, P(c_int)]),
    "zwn_list_mark_rated": (status_t, [c_void_p, c_char_p, c_size_t]),
    "zwn_list_display": (status_t, [c_void_p, c_uint, c_char_p, c_size_t, P(c_void_p)]),
    "zwn_display_free": (None, [c_void_p]),
    "zwn_display_text_utf8": (status_t, [c_void_p, c_char_pp, P(c_size_t)]),
    "zwn_display_text_utf16": (status_t, [c_void_p, P(c_void_p), P(c_size_t)]),
    "zwn_display_run_columns": (status_t, [c_void_p, c_int, P(RunColumns)]),
    "zwn_display_strings": (status_t, [c_void_p, c_char_pp, P(c_size_t)]),
    "zwn_display_item_count": (c_size_t, [c_void_p]),
    "zwn_display_item": (status_t, [c_void_p, c_size_t, c_int, c_char_pp, P(c_size_t)]),
    "zwn_display_item_span": (status_t, [c_void_p, c_size_t, c_int, P(c_size_t), P(c_size_t)]),
    "zwn_validate_file": (status_t, [c_char_p, c_size_t, P(c_void_p)]),
    "zwn_font_size": (status_t, [c_int, P(ctypes.c_float)]),
    "zwn_tab_width": (c_int, []),
    "zwn_right_margin": (c_int, []),
}

for _name, (_restype, _argtypes) in _PROTOTYPES.items():
    _function = getattr(lib, _name)
    _function.restype = _restype
    _function.argtypes = _argtypes
