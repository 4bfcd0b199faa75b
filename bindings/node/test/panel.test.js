// The panel as a host shows it, the second run with nothing new, and the
// kinds of store.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { beforeEach, test } from 'node:test';
import { config, Flags, MemoryStore, Style, WhatsNewList } from 'zelmwhatsnew';
import { exampleHost, pieceOf } from './support.js';

const PANEL = Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER;
const SEEN_KEYS = ['WhatsNew.AllSeenItems', 'WhatsNew.AllVersionSeenWhatsNew',
  'WhatsNew.LastVersionSeenWhatsNew'];

beforeEach(() => config.reset());

test('the panel shows the features and sections', () => {
  const panel = WhatsNewList.loadFile(exampleHost(), { store: new Map() });
  assert.equal(panel.isAnythingNew(PANEL), true);
  const shown = panel.display(PANEL);
  panel.close();
  assert.match(shown.text, /Changes since v25\.1/);
  const names = shown.runs.filter((run) => run.style === Style.ITEM_NAME)
    .map((run) => pieceOf(shown.text, run));
  assert.deepEqual(names.slice(0, 3), ['Smart auto-tagging', 'Flexible panel layouts', 'Cloud library sync']);
  assert.deepEqual(shown.items.slice(0, 3).map((item) => item.key), ['ZELM-2101', 'ZELM-2550', 'ZELM-2210']);
  const links = shown.runs.filter((run) => run.target).map((run) => [pieceOf(shown.text, run), run.target]);
  assert.ok(links.some(([text, target]) => text === 'View more' &&
    target === 'https://community.example.com/t/cloud-sync-network/471'), JSON.stringify(links));
  const starts = shown.runs.map((run) => run.start);
  assert.deepEqual(starts, [...starts].sort((a, b) => a - b));
  for (const item of shown.items) {
    assert.ok(pieceOf(shown.text, item).startsWith(item.name), item.key);
  }
});

test('the second run with the store saved as JSON shows nothing new', () => {
  const file = exampleHost();
  const store = new Map();
  const panel = WhatsNewList.loadFile(file, { store });
  panel.display(PANEL);
  // Until the next refresh what was shown still counts as new.
  assert.equal(panel.isAnythingNew(PANEL), true);
  panel.refresh();
  assert.equal(panel.isAnythingNew(PANEL), false);
  panel.close();
  const saved = JSON.stringify(Object.fromEntries(store));

  const again = WhatsNewList.loadFile(file, { store: new Map(Object.entries(JSON.parse(saved))) });
  assert.equal(again.isAnythingNew(PANEL), false);
  const shown = again.display(PANEL);
  again.close();
  assert.deepEqual(shown.items, []);
  assert.match(shown.text, /caught up/);
});

test('the memory store keeps what the display wrote', () => {
  const file = exampleHost();
  const store = new MemoryStore();
  const panel = WhatsNewList.loadFile(file, { store });
  panel.display(PANEL);
  panel.close();
  assert.deepEqual([...store.keys()], SEEN_KEYS);
  assert.equal(store.get('WhatsNew.LastVersionSeenWhatsNew'), '25.2.0.45');
  const again = new MemoryStore(Object.fromEntries(store));
  const second = WhatsNewList.loadFile(file, { store: again });
  assert.equal(second.isAnythingNew(PANEL), false);
  second.close();
  again.close();
  store.close();
});

test('any object with get and set is a store', () => {
  const values = new Map();
  const counts = { reads: 0, writes: 0 };
  const store = {
    get(key) { counts.reads += 1; return values.get(key); },
    set(key, value) { counts.writes += 1; values.set(key, value); },
  };
  const panel = WhatsNewList.load(readFileSync(exampleHost(), 'utf8'), { store });
  assert.deepEqual(counts, { reads: 3, writes: 0 }); // three keys, missing at first
  panel.display(PANEL);
  assert.deepEqual(counts, { reads: 3, writes: 3 });
  panel.refresh();
  assert.deepEqual(counts, { reads: 6, writes: 3 });
  assert.equal(panel.isAnythingNew(PANEL), false);
  panel.close();
});

test('a text loads alike from a string, a Buffer and a Uint8Array', () => {
  const file = exampleHost();
  const texts = { string: readFileSync(file, 'utf8'), buffer: readFileSync(file) };
  texts.uint8array = new Uint8Array(texts.buffer);
  const shown = Object.entries(texts).map(([kind, text]) => {
    const panel = WhatsNewList.load(text, { store: new Map() });
    try {
      return [kind, panel.display(PANEL).text];
    } finally {
      panel.close();
    }
  });
  for (const [kind, text] of shown) assert.equal(text, shown[0][1], kind);
});

test('without a store the debug database is the store', () => {
  const panel = WhatsNewList.loadFile(exampleHost());
  panel.display(PANEL);
  panel.close();
  assert.equal(config.getEntry('WhatsNew.LastVersionSeenWhatsNew'), '25.2.0.45');
});

test('a display crosses to another thread or process whole, runs included', () => {
  const panel = WhatsNewList.loadFile(exampleHost(), { store: new Map() });
  const shown = panel.display(PANEL);
  panel.close();
  const count = shown.runCount;
  const copy = structuredClone(shown);
  assert.equal(copy.text, shown.text);
  assert.equal(copy.runs.length, count);
  assert.deepEqual(copy.runs[1], { ...shown.runs[1] });
  assert.deepEqual(copy.items.map((item) => item.key), shown.items.map((item) => item.key));
  assert.equal(JSON.parse(JSON.stringify(shown)).runs.length, count);
});
