"""Every test starts with the host's configuration at its defaults."""

import importlib.util
import pathlib

import pytest

import zelmwhatsnew as zwn

EXAMPLES = pathlib.Path(__file__).resolve().parents[3] / "examples"


@pytest.fixture(autouse=True)
def default_host():
    zwn.config.reset()
    yield
    zwn.config.reset()


def module_from_file(path, name):
    """The Python file at path, imported as the module name."""
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The example host's own configuration of the example application.
_EXAMPLE_APP = module_from_file(EXAMPLES / "python-host" / "example_app.py", "example_app")


@pytest.fixture
def example_host():
    """The example application's client and features, for an external user;
    the example file."""
    _EXAMPLE_APP.configure_example_app()
    return EXAMPLES / "WhatsNew.csv"


def whats_new(*rows, changes_since="25.1"):
    """A What's New text: the header, a Changes-Since row and the rows, each
    a tuple of (version, grouping ID, issue key, message) and optionally
    more columns by name."""
    lines = ["App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,"
             "Earliest Relevant Change Version,Only Relevant Platform,URL,Changelist ID,Message",
             f"{changes_since},Changes-Since,,,,,,,,"]
    for version, grouping, issue, message, *extra in rows:
        more = dict(extra[0]) if extra else {}
        fields = [version, grouping, issue, more.get("salience", ""), more.get("rating", ""),
                  more.get("first_version", ""), more.get("platform", ""), more.get("url", ""),
                  more.get("sha", ""), message]
        lines.append(",".join(f'"{field}"' for field in fields))
    return "\n".join(lines) + "\n"
