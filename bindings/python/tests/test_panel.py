"""The panel as a host shows it, and the second run with nothing new."""

import collections.abc
import json

import zelmwhatsnew as zwn

PANEL = zwn.Flags.NEW_CHANGES_ONLY | zwn.Flags.PLATFORM_FILTER


def test_the_panel_shows_the_features_and_sections(example_host):
    with zwn.List.load_file(example_host, store={}) as panel:
        assert panel.is_anything_new(PANEL)
        shown = panel.display(PANEL)
    assert "Changes since v25.1" in shown.text
    names = [shown.text[run.start:run.start + run.length]
             for run in shown.runs if run.style == zwn.Style.ITEM_NAME]
    assert names[:3] == ["Smart auto-tagging", "Flexible panel layouts", "Cloud library sync"]
    assert [item.key for item in shown.items][:3] == ["ZELM-2101", "ZELM-2550", "ZELM-2210"]
    links = [(shown.text[run.start:run.start + run.length], run.target)
             for run in shown.runs if run.target]
    assert ("View more", "https://community.example.com/t/cloud-sync-network/471") in links
    assert [run.start for run in shown.runs] == sorted(run.start for run in shown.runs)


def test_the_second_run_with_the_saved_store_shows_nothing_new(example_host, tmp_path):
    saved = tmp_path / "state.json"
    store = {}
    with zwn.List.load_file(example_host, store=store) as panel:
        panel.display(PANEL)
        # Until the next refresh what was shown still counts as new.
        assert panel.is_anything_new(PANEL)
        panel.refresh()
        assert not panel.is_anything_new(PANEL)
    saved.write_text(json.dumps(store))

    with zwn.List.load_file(example_host, store=json.loads(saved.read_text())) as panel:
        assert not panel.is_anything_new(PANEL)
        shown = panel.display(PANEL)
    assert shown.items == []
    assert "caught up" in shown.text


def test_the_memory_store_keeps_what_the_display_wrote(example_host):
    store = zwn.MemoryStore()
    with zwn.List.load_file(example_host, store=store) as panel:
        panel.display(PANEL)
    assert sorted(store) == ["WhatsNew.AllSeenItems", "WhatsNew.AllVersionSeenWhatsNew",
                             "WhatsNew.LastVersionSeenWhatsNew"]
    assert store["WhatsNew.LastVersionSeenWhatsNew"] == "25.2.0.45"
    again = zwn.MemoryStore(dict(store))
    with zwn.List.load_file(example_host, store=again) as panel:
        assert not panel.is_anything_new(PANEL)


class Shelf(collections.abc.MutableMapping):
    """A mapping of the host's own, which counts its reads and writes."""

    def __init__(self):
        self.values, self.reads, self.writes = {}, 0, 0

    def __getitem__(self, key):
        self.reads += 1
        return self.values[key]

    def __setitem__(self, key, value):
        self.writes += 1
        self.values[key] = value

    def __delitem__(self, key):
        del self.values[key]

    def __iter__(self):
        return iter(self.values)

    def __len__(self):
        return len(self.values)


def test_any_mapping_is_a_store(example_host):
    shelf = Shelf()
    with zwn.List.load(example_host.read_text(encoding="utf-8"), store=shelf) as panel:
        assert (shelf.reads, shelf.writes) == (3, 0)  # three keys, missing at first
        panel.display(PANEL)
        assert (shelf.reads, shelf.writes) == (3, 3)
        panel.refresh()
        assert (shelf.reads, shelf.writes) == (6, 3)
        assert not panel.is_anything_new(PANEL)


def test_without_a_store_the_debug_database_is_the_store(example_host):
    with zwn.List.load_file(example_host) as panel:
        panel.display(PANEL)
    assert zwn.config.get_entry("WhatsNew.LastVersionSeenWhatsNew") == "25.2.0.45"
