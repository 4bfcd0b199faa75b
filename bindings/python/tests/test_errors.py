"""Failures of the library reach Python as exceptions with their status."""

import errno
import os
import shutil

import pytest

import zelmwhatsnew as zwn


class BrokenStore(dict):
    """A store whose writes fail on one key."""

    def __init__(self, fail_on):
        super().__init__()
        self.fail_on = fail_on

    def __setitem__(self, key, value):
        if key == self.fail_on:
            raise OSError("disk full")
        super().__setitem__(key, value)


def test_a_failing_store_raises_a_store_error_caused_by_its_exception(example_host):
    store = BrokenStore("WhatsNew.LastVersionSeenWhatsNew")
    with zwn.List.load_file(example_host, store=store) as panel:
        with pytest.raises(zwn.StoreError) as raised:
            panel.display()
    assert raised.value.status == zwn.Status.STORE
    assert "WhatsNew.LastVersionSeenWhatsNew" in raised.value.message
    assert isinstance(raised.value.__cause__, OSError)
    # The write before the failing one stands.
    assert list(store) == ["WhatsNew.AllSeenItems"]


def test_a_failing_read_fails_the_load():
    class Unreadable(dict):
        def get(self, key, default=None):
            raise KeyError(key)

    with pytest.raises(zwn.StoreError) as raised:
        zwn.List.load("", store=Unreadable())
    assert isinstance(raised.value.__cause__, KeyError)


@pytest.mark.parametrize("call, error, status", [
    (lambda: zwn.List.load_file("/nonexistent/WhatsNew.csv"), zwn.FileError, zwn.Status.IO),
    (lambda: zwn.List.load_file(""), zwn.InvalidArgumentError, zwn.Status.INVALID_ARGUMENT),
    (lambda: zwn.List.load("").display(0x20), zwn.InvalidArgumentError,
     zwn.Status.INVALID_ARGUMENT),
    (lambda: zwn.config.set_feature_enabled("Nothing", True), zwn.NotFoundError,
     zwn.Status.NOT_FOUND),
    (lambda: zwn.config.register_beta_feature("A\0B", "ZELM-1", "x"), zwn.InvalidArgumentError,
     zwn.Status.INVALID_ARGUMENT),
    (lambda: zwn.validate_file(""), zwn.InvalidArgumentError, zwn.Status.INVALID_ARGUMENT),
    (lambda: zwn.font_size(9), zwn.InvalidArgumentError, zwn.Status.INVALID_ARGUMENT),
])
def test_each_failure_has_its_exception_and_status(call, error, status):
    with pytest.raises(error) as raised:
        call()
    assert raised.value.status == status
    assert raised.value.message


def test_exceptions_are_also_the_python_kinds():
    with pytest.raises(OSError):
        zwn.List.load_file("/nonexistent/WhatsNew.csv")
    with pytest.raises(ValueError):
        zwn.List.load("").display(0x40)
    with pytest.raises(LookupError):
        zwn.List.load("").mark_rated("ZELM-1")


@pytest.mark.parametrize("name, number", [
    ("missing.csv", errno.ENOENT),
    (".", errno.EISDIR),
    (b"missing-\xe9.csv", errno.ENOENT),
    (b".", errno.EISDIR),
], ids=["missing", "a folder", "missing, a name that is not UTF-8", "a folder by bytes"])
def test_a_file_error_is_an_os_error_that_says_why_and_which(tmp_path, name, number):
    path = os.path.join(os.fsencode(tmp_path) if isinstance(name, bytes) else tmp_path, name)
    with pytest.raises(zwn.FileError) as raised:
        zwn.List.load_file(path)
    assert raised.value.errno == number
    assert raised.value.strerror == os.strerror(number)
    assert raised.value.filename == path
    assert raised.value.status == zwn.Status.IO
    assert raised.value.message in str(raised.value)


def test_a_file_of_a_name_that_is_not_utf8_is_read_by_its_bytes(tmp_path, example_host):
    path = os.path.join(os.fsencode(tmp_path), b"Was-ist-neu-\xe9.csv")
    shutil.copyfile(example_host, path)
    with zwn.List.load_file(path, store={}) as by_bytes, \
            zwn.List.load_file(os.fsdecode(path), store={}) as by_str, \
            zwn.List.load_file(example_host, store={}) as by_library:
        assert by_bytes.display().text == by_str.display().text == by_library.display().text


def test_a_closed_list_refuses_calls():
    panel = zwn.List.load("")
    with panel:
        pass
    with pytest.raises(ValueError, match="closed"):
        panel.display()


def test_a_mapping_is_needed_as_store():
    with pytest.raises(TypeError):
        zwn.List.load("", store=["not", "a", "mapping"])


@pytest.mark.parametrize("name, text, header, kept", [
    ("a binary file", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x7f\xff\xfe", False, False),
    ("a file without its header row",
     b"25.1,Changes-Since,,,,,,,,\n25.2.0.0,MISC,ZELM-12,,,,,,,Faster\n", False, True),
    ("an empty text", b"", False, False),
], ids=["binary", "no header", "empty"])
def test_the_load_report_tells_a_broken_file_from_an_empty_one(name, text, header, kept):
    with zwn.List.load(text) as panel:
        report = panel.load_report
    assert report.header_row is header
    assert report.bytes_read == len(text)
    assert report.held_no_change_row is not kept
    assert report.rows_read == (int(report.header_row) + report.changes_since_rows +
                                report.change_rows_kept + report.rows_skipped)
    if name == "a binary file":
        assert report.invalid_utf8_bytes > 0 and report.control_character_bytes > 0


def test_the_load_report_of_the_example_file(example_host):
    with zwn.List.load_file(example_host) as panel:
        report = panel.load_report
    assert report.header_row and not report.held_no_change_row
    assert report.bytes_read == example_host.stat().st_size
    assert report.invalid_utf8_bytes == report.control_character_bytes == 0
