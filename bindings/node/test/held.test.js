// Writes held until the host commits them: a store whose save fails at the
// commit leaves the news new at the next start, and a panel never shown
// records nothing.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { config, Flags, Status, WhatsNewList } from 'zelmwhatsnew';
import { exampleHost, FAILS_IN_LIBRARY } from './support.js';

const FLAGS = Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER;
const KEYS = ['WhatsNew.AllSeenItems', 'WhatsNew.AllVersionSeenWhatsNew', 'WhatsNew.LastVersionSeenWhatsNew'];

beforeEach(() => config.reset());

/** A host's settings whose save fails while failing is set. */
class SettingsFile extends Map {
  failing = false;

  set(key, value) {
    if (this.failing) throw new Error('ENOSPC: no space left on device');
    return super.set(key, value);
  }
}

function newsAtTheNextStart(file, store) {
  const panel = WhatsNewList.loadFile(file, { store: new Map(store) });
  try {
    return panel.isAnythingNew(FLAGS);
  } finally {
    panel.close();
  }
}

test('a store whose save fails at the commit leaves the news new', FAILS_IN_LIBRARY, () => {
  const file = exampleHost();
  const settings = new SettingsFile();
  const panel = WhatsNewList.loadFile(file, { store: settings, holdWrites: true });
  panel.display(FLAGS);
  assert.equal(settings.size, 0);
  assert.equal(panel.hasHeldWrites, true);
  panel.refresh();
  assert.equal(panel.isAnythingNew(FLAGS), false, 'the list reads its own held writes');
  settings.failing = true;
  assert.throws(() => panel.commit(), (error) => {
    assert.equal(error.status, Status.STORE);
    assert.match(error.cause.message, /ENOSPC/);
    return true;
  });
  assert.equal(panel.hasHeldWrites, true);
  assert.equal(newsAtTheNextStart(file, settings), true);
  settings.failing = false;
  panel.commit();
  assert.equal(panel.hasHeldWrites, false);
  panel.close();
  assert.deepEqual([...settings.keys()].sort(), KEYS);
  assert.equal(newsAtTheNextStart(file, settings), false);
});

for (const drop of ['close', 'discard']) {
  test(`a panel never shown records nothing: ${drop}`, async () => {
    const file = exampleHost();
    const settings = new Map();
    const panel = await WhatsNewList.loadFileAsync(file, { store: settings, holdWrites: true });
    panel.display(FLAGS);
    if (drop === 'discard') {
      panel.discard();
      assert.equal(panel.hasHeldWrites, false);
      assert.equal(panel.isAnythingNew(FLAGS), true, 'the dropped display counts as never shown');
      panel.commit();
    }
    panel.close();
    assert.equal(settings.size, 0);
    assert.equal(newsAtTheNextStart(file, settings), true);
  });
}

test('a list that holds nothing writes at once', () => {
  const settings = new Map();
  const panel = WhatsNewList.loadFile(exampleHost(), { store: settings });
  panel.display(FLAGS);
  assert.equal(panel.hasHeldWrites, false);
  panel.commit();
  panel.close();
  assert.equal(settings.size, 3);
});
