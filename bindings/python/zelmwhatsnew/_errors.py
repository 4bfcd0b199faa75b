"""Statuses of the C interface and the exceptions that carry them."""

import enum
import os as _os
import re as _re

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
    """A file could not be read: an OSError whose errno, strerror and
    filename say why and which (errno None when the library gave no error
    number), with the library's sentence as message."""

    def __init__(self, status, message, errno=None, filename=None):
        Error.__init__(self, status, message)
        OSError.__init__(self, errno, _os.strerror(errno) if errno else message, filename)
        self.message = message

    def __str__(self):
        return self.message

    def __reduce__(self):
        return (type(self), (self.status, self.message, self.errno, self.filename))


# The library's message of a file it could not read ends with the negated
# error number, as c.h says: "... (result -2)".
_RESULT = _re.compile(r"\(result (-?\d+)\)$")


def file_error(message, filename):
    """The FileError of a failed read of filename with the library's message."""
    found = _RESULT.search(message)
    number = -int(found.group(1)) if found else None
    return FileError(Status.IO, message, number if number and number > 0 else None, filename)


class InternalError(Error):
    """Any other failure of the library or its platform libraries."""


_ERRORS = {Status.INVALID_ARGUMENT: InvalidArgumentError, Status.NO_MEMORY: NoMemoryError,
           Status.NOT_FOUND: NotFoundError, Status.STORE: StoreError, Status.IO: FileError,
           Status.INTERNAL: InternalError}


def error_of(status, filename=None):
    """The exception for a failed call's status and the thread's message;
    filename names the file of a failed read."""
    # The library's messages are UTF-8 always.
    message = lib.zwn_last_error().decode("utf-8", "replace")
    if status == Status.IO:
        return file_error(message, filename)
    try:
        status = Status(status)
    except ValueError:
        return InternalError(status, message)
    return _ERRORS.get(status, InternalError)(status, message)


def check(status):
    if status != 0:
        raise error_of(status)
