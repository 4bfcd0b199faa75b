"""The package's enums and constants against the C interface's header.

Each of them is a copy of a value of zelmwhatsnew/c.h, which the package
passes to the library or compares with what the library returns; a copy that
drifted from the header would pass every other test, since those use the
package's own names. The header is read as it stands: every enum and every
ZWN_ macro in it must have its counterpart here, so that a new one cannot be
left out of the package unnoticed.
"""

import pathlib
import re

import pytest

import zelmwhatsnew as zwn
from zelmwhatsnew import _errors, _native, _panel, config

ROOT = pathlib.Path(__file__).resolve().parents[3]
HEADER = ROOT / "zelmwhatsnew" / "include" / "zelmwhatsnew" / "c.h"
PYPROJECT = ROOT / "bindings" / "python" / "pyproject.toml"


def read_header():
    """The header's enums, {enum: {enumerator: value}}, and its ZWN_ macros,
    {name: text of the value}."""
    text = HEADER.read_text(encoding="utf-8")
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S).replace("\\\n", " ")
    enums = {}
    for name, body in re.findall(r"typedef enum (zwn_\w+) ZWN_INT \{(.*?)\}\s*\1;", text, re.S):
        members = {}
        for entry in filter(None, (part.strip() for part in body.split(","))):
            match = re.fullmatch(r"(ZWN_\w+) = (\d+)", entry)
            assert match, f"c.h: enum {name}: cannot read {entry!r}"
            members[match[1]] = int(match[2])
        enums[name] = members
    assert len(enums) == len(re.findall(r"\benum\b", text)), "c.h: an enum this test cannot read"
    defines = {name: value.strip()
               for name, value in re.findall(r"^#define (ZWN_\w+)([^\n]*)$", text, re.M)}
    return enums, defines


ENUMS, DEFINES = read_header()

# Each enum of the header, with the package's counterpart and the prefix that
# the package leaves out of the names.
ENUM_COPIES = {
    "zwn_status": (_errors.Status, ("ZWN_ERROR_", "ZWN_")),
    "zwn_visibility": (config.Visibility, ("ZWN_VISIBILITY_",)),
    "zwn_stage": (config.Stage, ("ZWN_STAGE_",)),
    "zwn_style": (_panel.Style, ("ZWN_STYLE_",)),
    "zwn_font": (zwn.Font, ("ZWN_FONT_",)),
    "zwn_unit": (_panel.Unit, ("ZWN_UNIT_",)),
    "zwn_role": (_panel.Role, ("ZWN_ROLE_",)),
}
# The enums the package uses without an enum of its own (tested below).
ENUMS_WITHOUT_COPY = {"zwn_item_field"}
# The run flags and load options, and the package's copies.
FLAG_COPIES = {"ZWN_RUN_TARGET_IS_URL": "_RUN_TARGET_IS_URL",
               "ZWN_LOAD_HOLD_WRITES": "_LOAD_HOLD_WRITES"}

# The string macros and the names the package gives them.
STRING_COPIES = {
    "ZWN_SETTING_ISSUE_LINK_BASE": "ISSUE_LINK_BASE",
    "ZWN_SETTING_COMMIT_LINK_BASE": "COMMIT_LINK_BASE",
    "ZWN_SETTING_PRIVACY_PAGE_ADDRESS": "PRIVACY_PAGE_ADDRESS",
    "ZWN_SETTING_ISSUE_KEY_PREFIX": "ISSUE_KEY_PREFIX",
    "ZWN_SWITCH_SHOW_ALL_OFF_FEATURES": "SHOW_ALL_OFF_FEATURES",
    "ZWN_SWITCH_SHOW_ALL_UNLOCK_CODES": "SHOW_ALL_UNLOCK_CODES",
    "ZWN_SWITCH_ON": "SWITCH_ON",
}
# Macros of the C language binding itself, which the package has no use for.
C_ONLY_MACROS = {"ZWN_API", "ZWN_INT", "ZWN_VERSION_MINOR", "ZWN_VERSION_PATCH",
                 "ZWN_VERSION_NUMBER"}


def without_prefix(name, prefixes):
    for prefix in prefixes:
        if name.startswith(prefix):
            return name[len(prefix):]
    raise AssertionError(f"{name} has none of the prefixes {prefixes}")


def c_string(name):
    match = re.fullmatch(r'"([^"\\]*)"', DEFINES[name])
    assert match, f"c.h: {name} is no plain string: {DEFINES[name]}"
    return match[1]


def test_every_enum_and_macro_of_the_header_has_a_counterpart():
    assert set(ENUMS) == set(ENUM_COPIES) | ENUMS_WITHOUT_COPY
    flags = {name for name in DEFINES if name.startswith("ZWN_FLAG_")}
    uncovered = set(DEFINES) - flags - set(STRING_COPIES) - C_ONLY_MACROS - set(FLAG_COPIES) - {
        "ZWN_VERSION_MAJOR", "ZWN_VERSION_STRING"}
    assert not uncovered, f"macros of c.h this test does not know: {sorted(uncovered)}"


@pytest.mark.parametrize("c_enum", sorted(ENUM_COPIES))
def test_enum_has_the_headers_names_and_values(c_enum):
    copy, prefixes = ENUM_COPIES[c_enum]
    expected = {without_prefix(name, prefixes): value for name, value in ENUMS[c_enum].items()}
    assert {name: member.value for name, member in copy.__members__.items()} == expected


def test_flags_are_the_headers_bits():
    expected = {without_prefix(name, ("ZWN_FLAG_",)): int(value.rstrip("uU"), 0)
                for name, value in DEFINES.items() if name.startswith("ZWN_FLAG_")}
    # NONE, the empty set, is the package's own.
    expected["NONE"] = 0
    assert {name: member.value for name, member in _panel.Flags.__members__.items()} == expected


@pytest.mark.parametrize("c_name", sorted(FLAG_COPIES))
def test_run_flags_are_the_headers_bits(c_name):
    assert getattr(_panel, FLAG_COPIES[c_name]) == int(DEFINES[c_name].rstrip("uU"), 0)


def test_item_fields_are_the_headers():
    fields = sorted(ENUMS["zwn_item_field"].items(), key=lambda entry: entry[1])
    assert [value for _, value in fields] == list(range(_panel._ITEM_FIELDS))
    # The fields fill a ShownItem from its start, in the header's order.
    assert [without_prefix(name, ("ZWN_ITEM_",)).lower() for name, _ in fields] == list(
        zwn.ShownItem._fields[:_panel._ITEM_FIELDS])


@pytest.mark.parametrize("c_name", sorted(STRING_COPIES))
def test_setting_and_switch_texts_are_the_headers(c_name):
    assert getattr(config, STRING_COPIES[c_name]) == c_string(c_name)


def test_versions_are_the_headers():
    assert _native.MAJOR_VERSION == int(DEFINES["ZWN_VERSION_MAJOR"])
    assert zwn.__version__ == c_string("ZWN_VERSION_STRING")
    project = re.search(r'^\[project\]$.*?^version = "([^"]*)"$',
                        PYPROJECT.read_text(encoding="utf-8"), re.M | re.S)
    assert project and project[1] == c_string("ZWN_VERSION_STRING")
