"""Writes held until the host commits them: a store whose save fails at the
commit leaves the news new at the next start, and a panel never shown
records nothing."""

import pytest

import zelmwhatsnew as zwn

FLAGS = zwn.Flags.NEW_CHANGES_ONLY | zwn.Flags.PLATFORM_FILTER


class SettingsFile(dict):
    """A host's store whose save fails while failing is set."""

    failing = False

    def __setitem__(self, key, value):
        if self.failing:
            raise OSError(28, "No space left on device")
        super().__setitem__(key, value)


def news_at_the_next_start(csv, store):
    with zwn.List.load_file(csv, store=dict(store)) as panel:
        return panel.is_anything_new(FLAGS)


def test_a_store_whose_save_fails_at_the_commit_leaves_the_news_new(example_host):
    settings = SettingsFile()
    with zwn.List.load_file(example_host, store=settings, hold_writes=True) as panel:
        panel.display(FLAGS)
        assert not settings and panel.has_held_writes
        panel.refresh()
        assert not panel.is_anything_new(FLAGS), "the list reads its own held writes"
        settings.failing = True
        with pytest.raises(zwn.StoreError) as raised:
            panel.commit()
        assert isinstance(raised.value.__cause__, OSError)
        assert panel.has_held_writes
        assert news_at_the_next_start(example_host, settings)
        settings.failing = False
        panel.commit()
        assert not panel.has_held_writes
    assert sorted(settings) == ["WhatsNew.AllSeenItems", "WhatsNew.AllVersionSeenWhatsNew",
                                "WhatsNew.LastVersionSeenWhatsNew"]
    assert not news_at_the_next_start(example_host, settings)


@pytest.mark.parametrize("drop", ["close", "discard"])
def test_a_panel_never_shown_records_nothing(example_host, drop):
    settings = {}
    panel = zwn.List.load_file(example_host, store=settings, hold_writes=True)
    panel.display(FLAGS)
    if drop == "discard":
        panel.discard()
        assert not panel.has_held_writes
        assert panel.is_anything_new(FLAGS), "the dropped display counts as never shown"
        panel.commit()
    panel.close()
    assert settings == {}
    assert news_at_the_next_start(example_host, settings)


def test_a_list_that_holds_nothing_writes_at_once(example_host):
    settings = {}
    with zwn.List.load_file(example_host, store=settings) as panel:
        panel.display(FLAGS)
        assert not panel.has_held_writes
        panel.commit()
    assert len(settings) == 3
