// Run offsets count UTF-16 units, so they index the JavaScript string of
// the text, with characters outside the basic plane, combining marks and
// NULs; and the runs read in bulk are the library's runs, field by field.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { config, Flags, Role, RunFlags, Style, WhatsNewList } from 'zelmwhatsnew';
import { koffi, native, Run as RunStruct } from '../lib/native.js';
import { exampleHost, pieceOf, whatsNew } from './support.js';

beforeEach(() => config.reset());

const cases = {
  'emoji': ['\u{1F600} Smiles \u{1F680}', 'Emoji \u{1F30D}\u{1F30E} everywhere'],
  'combining marks': ['Cafe\u0301 e\u0301dition', 'Re\u0301sume\u0301 of the \u0938\u094D\u0924 week'],
  'flags and joiners': ['\u{1F1E9}\u{1F1EA} Teams \u{1F469}\u200D\u{1F4BB}', 'Zwei \u{1F1EB}\u{1F1F7} und \u00fc'],
  'a NUL in the name': ['Tag\u0000ging \u{1F600}', 'After the \u0000 NUL'],
};

for (const [label, [name, message]] of Object.entries(cases)) {
  test(`every run indexes the text: ${label}`, () => {
    config.setInternalFeaturesAllowed(true);
    config.registerBetaFeature({ key: 'Smiles', issueKey: 'ZELM-1', name, description: `About ${name}`,
      enabled: true, available: true });
    const text = whatsNew([
      ['25.2.0.0', 'ZELM-1', 'ZELM-11', message, { url: 'https://example.com/\u{1F600}', sha: 'abcdef1234' }],
      ['25.2.0.0', 'MISC', 'ZELM-12', `${message} ${name}`, { platform: 'Win' }],
    ]);
    const panel = WhatsNewList.load(text, { store: new Map() });
    const shown = panel.display(Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER, '\u{1F4A0}');
    panel.close();
    const pieces = new Map();
    for (const run of shown.runs) {
      assert.ok(run.start >= 0 && run.start + run.length <= shown.text.length, JSON.stringify(run));
      if (!pieces.has(run.style)) pieces.set(run.style, []);
      pieces.get(run.style).push(pieceOf(shown.text, run));
    }
    assert.equal(pieces.get(Style.ITEM_NAME)[0], name);
    assert.equal(pieces.get(Style.ITEM_DESCRIPTION)[0], `About ${name}`);
    assert.ok(pieces.get(Style.CHANGE_TEXT).includes(message), JSON.stringify(pieces.get(Style.CHANGE_TEXT)));
    assert.ok(pieces.get(Style.LINK).includes('View more'));
    assert.ok(pieces.get(Style.SEPARATOR).join('').includes('\u{1F4A0}'));
  });
}

test('the description line opens with two zero width no-break spaces', () => {
  config.registerBetaFeature({ key: 'Smiles', issueKey: 'ZELM-1', name: '\u{1F600}', description: 'D',
    enabled: true, available: true });
  const panel = WhatsNewList.load(whatsNew([['25.2.0.0', 'ZELM-1', 'ZELM-11', 'M']]), { store: new Map() });
  const shown = panel.display();
  panel.close();
  const [description] = shown.runs.filter((run) => run.style === Style.ITEM_DESCRIPTION);
  assert.equal(shown.text.slice(description.start - 3, description.start), '\uFEFF\uFEFF\t');
});

test('runs and items tell which item holds each run', () => {
  config.registerBetaFeature({ key: 'Smiles', issueKey: 'ZELM-1', name: '\u{1F600} Smiles', description: 'About',
    enabled: true, available: true });
  const text = whatsNew([['25.2.0.0', 'ZELM-1', 'ZELM-11', 'M\u00e9 \u{1F680}'], ['25.2.0.0', 'MISC', 'ZELM-12', 'N']]);
  const panel = WhatsNewList.load(text, { store: new Map() });
  const shown = panel.display(undefined, '--');
  panel.close();
  const spans = new Map(shown.items.map((item) => [item.key, [item.start, item.start + item.length]]));
  assert.ok(shown.text.slice(...spans.get('ZELM-1')).startsWith('\u{1F600} Smiles'));
  assert.ok(shown.text.slice(...spans.get('MISC')).startsWith('Miscellaneous'));
  for (const run of shown.runs) {
    if (run.style === Style.MESSAGE || run.style === Style.SEPARATOR) {
      assert.equal(run.itemKey, '');
    } else {
      const [first, end] = spans.get(run.itemKey);
      assert.ok(first <= run.start && run.start + run.length <= end, JSON.stringify(run));
    }
  }
});

// The library's own display of the same list, its runs decoded struct by
// struct by koffi and its UTF-8 text read by its length.
function referenceDisplay(text, flags) {
  const data = Buffer.from(text);
  const list = [null];
  assert.equal(native.zwn_list_load_with(data, data.length, null, 0, list), 0);
  const display = [null];
  assert.equal(native.zwn_list_display(list[0], flags, null, 0, display), 0);
  const runs = [null];
  const count = [0];
  assert.equal(native.zwn_display_runs(display[0], 1, runs, count), 0);
  const structs = count[0] ? koffi.decode(runs[0], RunStruct, count[0]) : [];
  const stringOf = (address, length) => (length ? koffi.decode.string(address, length) : '');
  const reference = structs.map((run) => ({
    style: run.style, start: Number(run.start), length: Number(run.length),
    target: stringOf(run.target, run.target_length), itemKey: stringOf(run.item_key, run.item_key_length),
  }));
  native.zwn_display_free(display[0]);
  native.zwn_list_free(list[0]);
  return reference;
}

test('the runs read in bulk are the library runs, field by field', async () => {
  config.setInternalFeaturesAllowed(true);
  const file = exampleHost();
  const text = (await import('node:fs')).readFileSync(file, 'utf8');
  for (const flags of [Flags.NONE, Flags.PLATFORM_FILTER | Flags.SALIENCE_FILTER]) {
    const panel = WhatsNewList.load(text);
    const shown = panel.display(flags);
    panel.close();
    const reference = referenceDisplay(text, flags);
    assert.ok(reference.length > 20, `${reference.length} runs`);
    const fields = ({ style, start, length, target, itemKey }) => ({ style, start, length, target, itemKey });
    assert.deepEqual(shown.runs.map(fields), reference);
  }
});

test('each run says which part of the panel it belongs to', () => {
  const store = new Map();
  const panel = WhatsNewList.loadFile(exampleHost(), { store });
  const shown = panel.display(Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER, '--');
  panel.refresh();
  const nothing = panel.display(Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER);
  panel.close();
  const rolesOf = (display, style) =>
    [...new Set(display.runs.filter((run) => run.style === style).map((run) => run.role))];
  const expected = [
    [shown, Style.MESSAGE, [Role.HEADING]],
    [nothing, Style.MESSAGE, [Role.HEADING, Role.NOTHING_NEW]],
    [shown, Style.ITEM_NAME, [Role.ITEM_NAME]],
    [shown, Style.STATUS_LABEL, [Role.STATUS_LABEL]],
    [shown, Style.ITEM_DESCRIPTION, [Role.DESCRIPTION]],
    [shown, Style.CHANGE_TEXT, [Role.CHANGE_LINE]],
    [shown, Style.LINK, [Role.LINK]],
    [shown, Style.SEPARATOR, [Role.SEPARATOR]],
  ];
  for (const [display, style, roles] of expected) {
    assert.deepEqual(rolesOf(display, style), roles, `style ${style}`);
  }
  const links = shown.runs.filter((run) => run.target);
  assert.ok(links.length > 0);
  for (const link of links) {
    assert.equal(link.flags & RunFlags.TARGET_IS_URL, RunFlags.TARGET_IS_URL, link.target);
  }
  assert.ok(shown.runs.filter((run) => !run.target).every((run) => run.flags === 0));
});

const targets = [
  ['https://example.com/forum/1', true],
  ['https://example.com/a b', false],
  ['https://exa mple.com/x', false],
];
for (const [url, isUrl] of targets) {
  test(`the target ${url} is ${isUrl ? '' : 'not '}flagged as a URL`, () => {
    config.registerBetaFeature({ key: 'Tagging', issueKey: 'ZELM-1', name: 'Tagging', description: 'D',
      enabled: true, available: true });
    const panel = WhatsNewList.load(whatsNew([['25.2.0.0', 'ZELM-1', 'ZELM-10', 'M', { url }]]),
      { store: new Map() });
    const shown = panel.display(Flags.NONE);
    panel.close();
    const [link, ...others] = shown.runs.filter((run) => run.target);
    assert.equal(others.length, 0);
    assert.equal(link.target, url);
    assert.equal((link.flags & RunFlags.TARGET_IS_URL) !== 0, isUrl);
  });
}
