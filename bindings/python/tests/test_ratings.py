"""The rating panel and the ratings a host marks."""

import pytest

import zelmwhatsnew as zwn

from conftest import whats_new


def test_rated_items_are_no_longer_offered(example_host):
    store = {}
    with zwn.List.load_file(example_host, store=store) as panel:
        panel.display(zwn.Flags.NONE)
        panel.refresh()
        assert panel.is_anything_needing_rating()
        rating = panel.display(zwn.Flags.RATING_MODE)
        assert rating.items
        for item in rating.items:
            assert item.beta_key and item.name
            panel.mark_rated(item.key)
        assert not panel.is_anything_needing_rating()
    with zwn.List.load_file(example_host, store=store) as panel:
        assert not panel.is_anything_needing_rating()


def test_a_shown_item_carries_the_question_of_the_file():
    zwn.config.register_beta_feature("Tagging", "ZELM-1", "Tagging", "Tags photos.",
                                     enabled=True, available=True)
    text = whats_new(("25.2.0.0", "ZELM-1", "ZELM-11", "Tags as you import",
                      {"rating": "How good are the tags?",
                       "salience": "RatingHidesBetaFeatureDescription"}))
    with zwn.List.load(text, store={}) as panel:
        panel.display()
        panel.refresh()
        shown = panel.display(zwn.Flags.RATING_MODE)
    (item,) = shown.items
    assert item[:5] == ("ZELM-1", "Tagging", "Tagging", "", "How good are the tags?")
    assert shown.text[item.start:item.start + item.length].startswith("Tagging")


@pytest.mark.parametrize("key, error, status", [
    ("ZELM-404", zwn.NotFoundError, zwn.Status.NOT_FOUND),
    ("zelm-2101", zwn.NotFoundError, zwn.Status.NOT_FOUND),
    ("Misc", zwn.InvalidArgumentError, zwn.Status.INVALID_ARGUMENT),
])
def test_a_rating_of_no_item_raises_with_its_status(example_host, key, error, status):
    store = {}
    with zwn.List.load_file(example_host, store=store) as panel:
        with pytest.raises(error) as raised:
            panel.mark_rated(key)
    assert raised.value.status == status
    assert key in raised.value.message
    assert store == {}
