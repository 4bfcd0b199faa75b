"""Run offsets count code points, so they index the Python str of the text,
with characters outside the basic plane and combining marks."""

import pytest

import zelmwhatsnew as zwn

from conftest import whats_new

CASES = {
    "emoji": ("\U0001F600 Smiles \U0001F680", "Emoji \U0001F30D\U0001F30E everywhere"),
    "combining": ("Cafe\u0301 e\u0301dition", "Re\u0301sume\u0301 of the \u0938\u094D\u0924 week"),
    "flags and joiners": ("\U0001F1E9\U0001F1EA Teams \U0001F469\u200D\U0001F4BB",
                          "Zwei \U0001F1EB\U0001F1F7 und \u00fc"),
}


@pytest.mark.parametrize("name, message", CASES.values(), ids=list(CASES))
def test_every_run_indexes_the_text(name, message):
    zwn.config.set_internal_features_allowed(True)
    zwn.config.register_beta_feature("Smiles", "ZELM-1", name, "About " + name,
                                     enabled=True, available=True)
    text = whats_new(("25.2.0.0", "ZELM-1", "ZELM-11", message,
                      {"url": "https://example.com/\U0001F600", "sha": "abcdef1234"}),
                     ("25.2.0.0", "MISC", "ZELM-12", message + " " + name, {"platform": "Win"}))
    with zwn.List.load(text, store={}) as panel:
        shown = panel.display(separator="\U0001F4A0")
    pieces = {}
    for run in shown.runs:
        assert 0 <= run.start <= run.start + run.length <= len(shown.text)
        pieces.setdefault(run.style, []).append(shown.text[run.start:run.start + run.length])
    assert pieces[zwn.Style.ITEM_NAME][0] == name
    assert pieces[zwn.Style.ITEM_DESCRIPTION][0] == "About " + name
    assert message in pieces[zwn.Style.CHANGE_TEXT]
    assert "View more" in pieces[zwn.Style.LINK]
    assert "\U0001F4A0" in "".join(pieces[zwn.Style.SEPARATOR])
    # Beyond the first emoji, code points and UTF-16 units part ways.
    assert len(shown.text.encode("utf-16-le")) // 2 > len(shown.text)


def test_the_description_line_opens_with_two_zero_width_no_break_spaces():
    zwn.config.register_beta_feature("Smiles", "ZELM-1", "\U0001F600", "D",
                                     enabled=True, available=True)
    with zwn.List.load(whats_new(("25.2.0.0", "ZELM-1", "ZELM-11", "M")), store={}) as panel:
        shown = panel.display()
    (description,) = [run for run in shown.runs if run.style == zwn.Style.ITEM_DESCRIPTION]
    assert shown.text[description.start - 3:description.start] == "\ufeff\ufeff\t"


def test_runs_and_items_tell_which_item_holds_each_run():
    zwn.config.register_beta_feature("Smiles", "ZELM-1", "\U0001F600 Smiles", "About",
                                     enabled=True, available=True)
    text = whats_new(("25.2.0.0", "ZELM-1", "ZELM-11", "M\u00e9 \U0001F680"),
                     ("25.2.0.0", "MISC", "ZELM-12", "N"))
    with zwn.List.load(text, store={}) as panel:
        shown = panel.display(separator="--")
    spans = {item.key: (item.start, item.start + item.length) for item in shown.items}
    assert shown.text[slice(*spans["ZELM-1"])].startswith("\U0001F600 Smiles")
    assert shown.text[slice(*spans["MISC"])].startswith("Miscellaneous")
    for run in shown.runs:
        if run.style in (zwn.Style.MESSAGE, zwn.Style.SEPARATOR):
            assert run.item_key == ""
        else:
            first, end = spans[run.item_key]
            assert first <= run.start and run.start + run.length <= end


@pytest.mark.parametrize("unit", [zwn.Unit.UTF8, zwn.Unit.UTF16])
def test_runs_and_items_in_bytes_and_units_cover_what_code_points_cover(unit):
    zwn.config.set_internal_features_allowed(True)
    name, message = CASES["emoji"]
    zwn.config.register_beta_feature("Smiles", "ZELM-1", name, "About \u00e9 " + name,
                                     enabled=True, available=True)
    text = whats_new(("25.2.0.0", "ZELM-1", "ZELM-11", message,
                      {"url": "https://example.com/\U0001F600", "sha": "abcdef1234"}),
                     ("25.2.0.0", "MISC", "ZELM-12", message, {"platform": "Win"}))
    with zwn.List.load(text, store={}) as panel:
        points = panel.display(0, separator="\U0001F4A0")
        panel.refresh()
        other = panel.display(0, separator="\U0001F4A0", unit=unit)
    assert other.unit == unit and points.unit == zwn.Unit.CODE_POINTS
    assert other.text == points.text
    encoded = {zwn.Unit.UTF8: points.text.encode("utf-8"),
               zwn.Unit.UTF16: points.text.encode("utf-16-le")}[unit]
    width = 2 if unit == zwn.Unit.UTF16 else 1
    assert len(other.runs) == len(points.runs)
    for run, point in zip(other.runs, points.runs):
        covered = points.part(point.start, point.length)
        assert other.part(run.start, run.length) == covered
        piece = encoded[width * run.start:width * (run.start + run.length)]
        assert piece.decode("utf-16-le" if width == 2 else "utf-8") == covered
        assert (run.style, run.target, run.item_key) == (point.style, point.target, point.item_key)
    for item, point in zip(other.items, points.items):
        assert other.part(item.start, item.length) == points.part(point.start, point.length)
    # The columns give the same values without making a Run.
    assert list(other.runs.starts) == [run.start for run in other.runs]
    assert list(other.runs.styles) == [run.style for run in other.runs]


def test_each_run_says_which_part_of_the_panel_it_belongs_to():
    zwn.config.register_beta_feature("Smiles", "ZELM-1", "Smiles", "About", enabled=True,
                                     available=True)
    with zwn.List.load(whats_new(("25.2.0.0", "ZELM-1", "ZELM-11", "M",
                                  {"url": "https://example.com/x"})), store={}) as panel:
        shown = panel.display(separator="--")
    assert shown.runs[0].role == zwn.Role.HEADING
    roles = {style: {run.role for run in shown.runs if run.style == style}
             for style in (zwn.Style.ITEM_NAME, zwn.Style.ITEM_DESCRIPTION, zwn.Style.CHANGE_TEXT,
                           zwn.Style.LINK, zwn.Style.SEPARATOR)}
    assert roles == {zwn.Style.ITEM_NAME: {zwn.Role.ITEM_NAME},
                     zwn.Style.ITEM_DESCRIPTION: {zwn.Role.DESCRIPTION},
                     zwn.Style.CHANGE_TEXT: {zwn.Role.CHANGE_LINE},
                     zwn.Style.LINK: {zwn.Role.LINK}, zwn.Style.SEPARATOR: {zwn.Role.SEPARATOR}}
    assert list(shown.runs.roles) == [int(run.role) for run in shown.runs]


def test_a_run_says_whether_its_target_parses_as_a_url():
    urls = {"ZELM-1": ("https://example.com/tags", True),
            "ZELM-2": ("https://exa mple.com/tags", False),
            "ZELM-3": ("https://[::1/tags", False)}
    for key in urls:
        zwn.config.register_beta_feature(key, key, "Feature " + key, "About", enabled=True,
                                         available=True)
    text = whats_new(*((("25.2.0.0", key, key + "1", "M", {"url": url}))
                       for key, (url, _) in urls.items()))
    with zwn.List.load(text, store={}) as panel:
        shown = panel.display()
    flags = {run.target: run.target_is_url for run in shown.runs if run.target}
    assert flags == {url: parses for url, parses in urls.values()}
    assert not any(run.target_is_url for run in shown.runs if not run.target)
