// The host's configuration, the validation command and the layout constants.
import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { config, Flags, Font, fontSize, libraryVersion, RIGHT_MARGIN, TAB_WIDTH, validateFile,
  VERSION, WhatsNewList } from 'zelmwhatsnew';
import { exampleHost, whatsNew } from './support.js';

beforeEach(() => config.reset());

test('settings, switches and translations reach the panel', () => {
  config.setInternalFeaturesAllowed(true);
  config.setClient({ version: '26.1' });
  config.registerBetaFeature({ key: 'Tagging', issueKey: 'LUM-1', name: 'Tagging',
    description: 'Tags.', enabled: true });
  config.setEntry(config.ISSUE_LINK_BASE, 'https://tracker.test');
  config.setEntry(config.ISSUE_KEY_PREFIX, 'LUM');
  config.setEntry(config.SHOW_ALL_UNLOCK_CODES, config.SWITCH_ON);
  config.setTranslations(new Map([['zelmwhatsnew/Feature/Item/ViewMore/ViewMore', 'Mehr dazu']]));
  const text = whatsNew([['26.1.0.0', 'LUM-1', 'LUM-11', 'Tags', { url: 'https://forum.test/1' }]], '26.0');
  const panel = WhatsNewList.load(text);
  const shown = panel.display(Flags.NONE);
  panel.close();
  assert.match(shown.text, /Mehr dazu/);
  assert.match(shown.text, /\(Tagging\)/);
  assert.match(shown.text, /Changes since v26\.0/);
  assert.ok(shown.runs.some((run) => run.target === 'https://tracker.test/browse/LUM-11'));
  config.setTranslations({});
  const again = WhatsNewList.load(text);
  assert.doesNotMatch(again.display(Flags.NONE).text, /Mehr dazu/);
  again.close();
});

test('a feature that is off and not available is not shown until it is', () => {
  config.registerBetaFeature({ key: 'Tagging', issueKey: 'ZELM-1', name: 'Tagging' });
  const panel = WhatsNewList.load(whatsNew([['25.2.0.0', 'ZELM-1', 'ZELM-11', 'Tags']]));
  assert.equal(panel.isAnythingNew(Flags.NONE), false);
  config.setFeatureAvailable('Tagging', true);
  assert.equal(panel.isAnythingNew(Flags.NONE), true);
  panel.close();
});

test('the validation command gives its line', () => {
  const file = exampleHost();
  assert.equal(validateFile(file), `Reading What's New file at "${file}" finished`);
  assert.match(validateFile('/nonexistent/x.csv'), /" with result: -2$/);
});

test('layout constants and versions', () => {
  assert.equal(fontSize(Font.TITLE), 28);
  assert.equal(fontSize(Font.HOT_SPOT_COPY), 16);
  assert.deepEqual([TAB_WIDTH, RIGHT_MARGIN], [6, 26]);
  assert.equal(libraryVersion(), VERSION);
});
