"""Every test starts with the host's configuration at its defaults."""

import pathlib

import pytest

import zelmwhatsnew as zwn

EXAMPLES = pathlib.Path(__file__).resolve().parents[3] / "examples"


@pytest.fixture(autouse=True)
def default_host():
    zwn.config.reset()
    yield
    zwn.config.reset()


@pytest.fixture
def example_host():
    """The example application's client and features, for an external user."""
    zwn.config.set_client(version="25.2", build="45", platform="Windows")
    zwn.config.register_beta_feature("AutoTagging", "ZELM-2101", "Smart auto-tagging",
                                     "Photos are tagged as you import them.",
                                     enabled=True, available=True)
    zwn.config.register_beta_feature("PanelLayouts", "ZELM-2550", "Flexible panel layouts",
                                     "Arrange the panels your way.", enabled=True, available=True)
    zwn.config.register_beta_feature("CloudSync", "ZELM-2210", "Cloud library sync",
                                     "One library on all your devices.", available=True)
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
