// loadFileAsync reads and parses on a worker thread: the event loop goes on
// meanwhile, a store of the host's is called on the main thread, and
// failures come with the worker's own message.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { isMainThread } from 'node:worker_threads';
import { beforeEach, test } from 'node:test';
import { config, Flags, MemoryStore, Status, WhatsNewError, WhatsNewList } from 'zelmwhatsnew';
import { exampleHost, FAILS_IN_LIBRARY, whatsNew } from './support.js';

beforeEach(() => config.reset());

test('an asynchronous load gives the list a synchronous one gives', async () => {
  const file = exampleHost();
  const store = new MemoryStore();
  const panel = await WhatsNewList.loadFileAsync(file, { store });
  const shown = panel.display(Flags.NONE);
  panel.close();
  const same = WhatsNewList.loadFile(file);
  assert.deepEqual(shown.toJSON(), same.display(Flags.NONE).toJSON());
  assert.ok(shown.runs.length > 20);
  same.close();
  assert.equal(store.get('WhatsNew.LastVersionSeenWhatsNew'), '25.2.0.45');
  store.close();
});

test('the event loop runs while a large file loads, and the store is read on the main thread', async () => {
  const rows = [];
  for (let i = 0; i < 60000; ++i) rows.push(['25.2.0.1', 'MISC', `ZELM-${i}`, `Change number ${i} of many`]);
  const file = join(mkdtempSync(join(tmpdir(), 'zelm-node-')), 'WhatsNew.csv');
  writeFileSync(file, whatsNew(rows));
  const reads = [];
  const store = { get: (key) => { reads.push([key, isMainThread]); return undefined; }, set() {} };
  let ticks = 0;
  const ticking = setInterval(() => { ticks += 1; }, 0);
  const loading = WhatsNewList.loadFileAsync(file, { store });
  const panel = await loading;
  clearInterval(ticking);
  assert.ok(ticks > 0, 'no timer ran during the load');
  assert.deepEqual(reads.map(([, main]) => main), [true, true, true]);
  assert.equal(panel.display(Flags.NONE).items.length, 1);
  panel.close();
});

test('an asynchronous load that fails has its status, message and cause', FAILS_IN_LIBRARY, async () => {
  await assert.rejects(WhatsNewList.loadFileAsync('/nonexistent/WhatsNew.csv'), (error) => {
    assert.ok(error instanceof WhatsNewError);
    assert.equal(error.status, Status.IO);
    assert.match(error.message, /\/nonexistent\/WhatsNew\.csv.*-2/);
    assert.equal(error.path, '/nonexistent/WhatsNew.csv');
    assert.equal(error.errno, -2);
    return true;
  });
  const unreadable = { get() { throw new RangeError('locked'); }, set() {} };
  await assert.rejects(WhatsNewList.loadFileAsync(exampleHost(), { store: unreadable }), (error) => {
    assert.equal(error.status, Status.STORE);
    assert.ok(error.cause instanceof RangeError);
    return true;
  });
});

test('the registry cannot change while a load runs', async () => {
  const loading = WhatsNewList.loadFileAsync(exampleHost());
  assert.throws(() => config.registerBetaFeature({ key: 'X', issueKey: 'ZELM-9', name: 'X' }), /loadFileAsync/);
  assert.throws(() => config.reset(), /loadFileAsync/);
  (await loading).close();
  config.registerBetaFeature({ key: 'X', issueKey: 'ZELM-9', name: 'X' });
});

test('a file whose name is not UTF-8 is read by the package and loaded', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'zelm-node-'));
  const name = Buffer.concat([Buffer.from(`${folder}/What`), Buffer.from([0xff, 0xfe]), Buffer.from('s.csv')]);
  writeFileSync(name, readFileSync(exampleHost()));
  for (const load of [(path) => WhatsNewList.loadFile(path), (path) => WhatsNewList.loadFileAsync(path)]) {
    const panel = await load(name);
    assert.equal(panel.isAnythingNew(Flags.NONE), true);
    panel.close();
  }
  const missing = Buffer.concat([name, Buffer.from([0xff])]);
  for (const load of [(path) => WhatsNewList.loadFile(path), (path) => WhatsNewList.loadFileAsync(path)]) {
    await assert.rejects(async () => load(missing), (error) => {
      assert.equal(error.status, Status.IO);
      assert.equal(error.errno, -2);
      assert.equal(error.path, missing);
      assert.match(error.message, /What\\xFF\\xFEs\.csv\\xFF": ENOENT \(result -2\)$/);
      return true;
    });
  }
  const folderName = Buffer.concat([Buffer.from(`${folder}/`), Buffer.from([0xff])]);
  mkdirSync(folderName);
  assert.throws(() => WhatsNewList.loadFile(folderName), (error) => error.errno === -21);
});
