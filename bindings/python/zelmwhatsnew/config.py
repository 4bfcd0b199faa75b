"""The host's configuration: process-wide, shared by every list.

What the host tells the platform libraries that the zelmwhatsnew library was
built with: the running client, the user's rights, the beta feature registry,
the link settings and switches, and the translations. A change reaches the
next load, question or display; a list takes the client version and build
number once, when it is loaded. Change the beta feature registry only while
no other thread is using the library.
"""

import enum

from . import _native
from ._errors import check
from ._native import lib
from ._text import encode, text_out

# Debug database entries that the library reads at every display.
ISSUE_LINK_BASE = "zelmwhatsnew.issueLinkBase"
COMMIT_LINK_BASE = "zelmwhatsnew.commitLinkBase"
PRIVACY_PAGE_ADDRESS = "zelmwhatsnew.privacyPageAddress"
ISSUE_KEY_PREFIX = "zelmwhatsnew.issueKeyPrefix"
# Switches for users with the internal-features right, on when set to SWITCH_ON.
SHOW_ALL_OFF_FEATURES = "zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew"
SHOW_ALL_UNLOCK_CODES = "zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew"
SWITCH_ON = "true"


class Visibility(enum.IntEnum):
    DEFAULT = 0
    HIDDEN_BY_DEFAULT = 1


class Stage(enum.IntEnum):
    PUBLIC_BETA = 0
    INTERNAL = 1
    IN_DEVELOPMENT = 2
    RELEASED = 3


def _call_with_text(function, text, name):
    data = encode(text, name)
    check(function(data, len(data)))


def set_client(version=None, build=None, platform=None):
    """The running client's version ("25.2"), build number ("45") and platform
    name ("Windows"; one that begins with "win" or "mac" in any case is
    Windows or Mac); what is not given stays as it is."""
    if version is not None:
        _call_with_text(lib.zwn_config_set_client_version, version, "version")
    if build is not None:
        _call_with_text(lib.zwn_config_set_client_build_number, build, "build")
    if platform is not None:
        _call_with_text(lib.zwn_config_set_client_platform, platform, "platform")


def set_internal_features_allowed(allowed):
    """The user's internal-features right (default off)."""
    check(lib.zwn_config_set_internal_features_allowed(bool(allowed)))


def set_usage_logging(logging):
    """Usage logging (default on); without it and without the right no rating is asked."""
    check(lib.zwn_config_set_usage_logging(bool(logging)))


def set_terminating(terminating):
    """Whether the application is shutting down, which hides every item."""
    check(lib.zwn_config_set_terminating(bool(terminating)))


def register_beta_feature(key, issue_key, name, description="", *,
                          visibility=Visibility.DEFAULT, stage=Stage.PUBLIC_BETA,
                          enabled=False, available=False):
    """Adds a feature to the registry, or replaces the one under key.

    issue_key becomes the item's key, which the file's grouping IDs name;
    enabled: switched on for this user; available: the user may switch it on.
    visibility and stage take any int, as the library's registry does:
    visibility 1 is hidden by default, any other visible; a stage other than
    the four of Stage is never unlocked and gets no status label. key may be
    empty; one that holds a NUL is refused (InvalidArgumentError), since the
    library looks features up by their key up to its first NUL.
    """
    texts = [encode(value, label) for value, label in
             ((key, "key"), (issue_key, "issue_key"), (name, "name"),
              (description, "description"))]
    arguments = []
    for text in texts:
        arguments += [text, len(text)]
    check(lib.zwn_config_register_beta_feature(*arguments, int(visibility), int(stage),
                                               bool(enabled), bool(available)))


def set_feature_enabled(key, enabled):
    """Switches a registered feature on or off; NotFoundError for another key."""
    data = encode(key, "key")
    check(lib.zwn_config_set_feature_enabled(data, len(data), bool(enabled)))


def set_feature_available(key, available):
    """Whether the user may switch a registered feature on."""
    data = encode(key, "key")
    check(lib.zwn_config_set_feature_available(data, len(data), bool(available)))


def clear_beta_features():
    check(lib.zwn_config_clear_beta_features())


def set_entry(key, value):
    """Sets an entry of the core library's debug database, such as ISSUE_LINK_BASE."""
    key_data, value_data = encode(key, "key"), encode(value, "value")
    check(lib.zwn_config_set_entry(key_data, len(key_data), value_data, len(value_data)))


def get_entry(key):
    """An entry of the debug database; "" when it has none."""
    data = encode(key, "key")
    return text_out(lambda handle: lib.zwn_config_get_entry(data, len(data), handle))


def set_translations(translations):
    """Replaces every translation by the mapping's, template key to text
    ("zelmwhatsnew/Feature/Item/ViewMore/ViewMore" -> "Mehr dazu"); an empty
    mapping brings the default texts back."""
    pairs = [(encode(key, "key"), encode(text, "text")) for key, text in translations.items()]
    array = (_native.Translation * len(pairs))(
        *(_native.Translation(key, len(key), text, len(text)) for key, text in pairs))
    check(lib.zwn_config_set_translations(array, len(pairs)))


def reset():
    """Everything back to the defaults: client "1.0", build "0", platform
    "Windows", no right, logging on, no features, an empty debug database
    and no translations."""
    check(lib.zwn_config_reset())
