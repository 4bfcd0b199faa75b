// The rating panel and the ratings a host marks.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { config, Flags, Status, WhatsNewList } from 'zelmwhatsnew';
import { exampleHost, FAILS_IN_LIBRARY, pieceOf, whatsNew } from './support.js';

beforeEach(() => config.reset());

test('rated items are no longer offered', () => {
  const file = exampleHost();
  const store = new Map();
  const panel = WhatsNewList.loadFile(file, { store });
  panel.display(Flags.NONE);
  panel.refresh();
  assert.equal(panel.isAnythingNeedingRating(), true);
  const rating = panel.display(Flags.RATING_MODE);
  assert.ok(rating.items.length > 0);
  for (const item of rating.items) {
    assert.ok(item.betaKey && item.name, item.key);
    panel.markRated(item.key);
  }
  assert.equal(panel.isAnythingNeedingRating(), false);
  panel.close();
  const again = WhatsNewList.loadFile(file, { store });
  assert.equal(again.isAnythingNeedingRating(), false);
  again.close();
});

test('a shown item carries the question of the file', () => {
  config.registerBetaFeature({ key: 'Tagging', issueKey: 'ZELM-1', name: 'Tagging',
    description: 'Tags photos.', enabled: true, available: true });
  const text = whatsNew([['25.2.0.0', 'ZELM-1', 'ZELM-11', 'Tags as you import',
    { rating: 'How good are the tags?', salience: 'RatingHidesBetaFeatureDescription' }]]);
  const panel = WhatsNewList.load(text, { store: new Map() });
  panel.display();
  panel.refresh();
  const shown = panel.display(Flags.RATING_MODE);
  panel.close();
  assert.equal(shown.items.length, 1);
  const [item] = shown.items;
  assert.deepEqual([item.key, item.betaKey, item.name, item.description, item.ratingQuestion],
    ['ZELM-1', 'Tagging', 'Tagging', '', 'How good are the tags?']);
  assert.ok(pieceOf(shown.text, item).startsWith('Tagging'));
});

const wrongRatings = [
  ['ZELM-404', Status.NOT_FOUND],
  ['zelm-2101', Status.NOT_FOUND],
  ['Misc', Status.INVALID_ARGUMENT],
];
for (const [key, status] of wrongRatings) {
  test(`rating ${key} throws with status ${status} and writes nothing`, FAILS_IN_LIBRARY, () => {
    const store = new Map();
    const panel = WhatsNewList.loadFile(exampleHost(), { store });
    assert.throws(() => panel.markRated(key), (error) => {
      assert.equal(error.status, status);
      assert.ok(error.message.includes(key), error.message);
      return true;
    });
    panel.close();
    assert.equal(store.size, 0);
  });
}
