"""Failures of the library reach Python as exceptions with their status."""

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


def test_a_closed_list_refuses_calls():
    panel = zwn.List.load("")
    with panel:
        pass
    with pytest.raises(ValueError, match="closed"):
        panel.display()


def test_a_mapping_is_needed_as_store():
    with pytest.raises(TypeError):
        zwn.List.load("", store=["not", "a", "mapping"])
