"""Statuses of the C interface and the exceptions that carry them."""

import enum

from ._native import lib


class Status(enum.IntEnum):
    OK = 0
    INVALID_ARGUMENT = 1
    NO_MEMORY = 2
    NOT_FOUND = 3
    STORE = 4
    IO = 5
    INTERNAL = 6


class Error(Exception):
    """A call of the library failed: status is a Status, message the library's sentence."""

    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message

    def __repr__(self):
        return f"{type(self).__name__}({self.status!r}, {self.message!r})"


class InvalidArgumentError(Error, ValueError):
    """A value the library does not take, such as a section given to mark_rated."""


class NoMemoryError(Error, MemoryError):
    """The library ran out of memory."""


class NotFoundError(Error, LookupError):
    """A key that names no item of the list, or no registered beta feature."""


class StoreError(Error):
    """The store failed; an exception the store's mapping raised is the __cause__."""


class FileError(Error, OSError):
    """A file could not be read."""


class InternalError(Error):
    """Any other failure of the library or its platform libraries."""


_ERRORS = {Status.INVALID_ARGUMENT: InvalidArgumentError, Status.NO_MEMORY: NoMemoryError,
           Status.NOT_FOUND: NotFoundError, Status.STORE: StoreError, Status.IO: FileError,
           Status.INTERNAL: InternalError}


def error_of(status):
    """The exception for a failed call's status and the thread's message."""
    message = lib.zwn_last_error().decode("utf-8", "replace")
    try:
        status = Status(status)
    except ValueError:
        return InternalError(status, message)
    return _ERRORS.get(status, InternalError)(status, message)


def check(status):
    if status != 0:
        raise error_of(status)
