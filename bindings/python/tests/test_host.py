"""The host's configuration, the validation command and the layout constants."""

import zelmwhatsnew as zwn

from conftest import whats_new


def test_settings_switches_and_translations_reach_the_panel():
    zwn.config.set_internal_features_allowed(True)
    zwn.config.set_client(version="26.1")
    zwn.config.register_beta_feature("Tagging", "LUM-1", "Tagging", "Tags.", enabled=True)
    zwn.config.set_entry(zwn.config.ISSUE_LINK_BASE, "https://tracker.test")
    zwn.config.set_entry(zwn.config.ISSUE_KEY_PREFIX, "LUM")
    zwn.config.set_entry(zwn.config.SHOW_ALL_UNLOCK_CODES, zwn.config.SWITCH_ON)
    zwn.config.set_translations({"zelmwhatsnew/Feature/Item/ViewMore/ViewMore": "Mehr dazu"})
    text = whats_new(("26.1.0.0", "LUM-1", "LUM-11", "Tags", {"url": "https://forum.test/1"}),
                     changes_since="26.0")
    with zwn.List.load(text) as panel:
        shown = panel.display(zwn.Flags.NONE)
    assert "Mehr dazu" in shown.text
    assert "(Tagging)" in shown.text
    assert "Changes since v26.0" in shown.text
    assert "https://tracker.test/browse/LUM-11" in {run.target for run in shown.runs}


def test_a_feature_that_is_off_and_not_available_is_not_shown():
    zwn.config.register_beta_feature("Tagging", "ZELM-1", "Tagging")
    with zwn.List.load(whats_new(("25.2.0.0", "ZELM-1", "ZELM-11", "Tags"))) as panel:
        assert not panel.is_anything_new(zwn.Flags.NONE)
        zwn.config.set_feature_available("Tagging", True)
        assert panel.is_anything_new(zwn.Flags.NONE)


def test_the_validation_command_gives_its_line(example_host):
    assert zwn.validate_file(example_host) == (
        f'Reading What\'s New file at "{example_host}" finished')
    assert zwn.validate_file("/nonexistent/x.csv").endswith('" with result: -2')


def test_layout_constants_and_version():
    assert zwn.font_size(zwn.Font.TITLE) == 28.0
    assert zwn.font_size(zwn.Font.HOT_SPOT_COPY) == 16.0
    assert (zwn.TAB_WIDTH, zwn.RIGHT_MARGIN) == (6, 26)
    assert zwn.library_version() == zwn.__version__
