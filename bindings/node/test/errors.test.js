// Failures of the library reach JavaScript as WhatsNewError with their
// status; a store's own exception is the cause of its STORE failure.
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { getSystemErrorName } from 'node:util';
import { beforeEach, test } from 'node:test';
import { config, fontSize, MemoryStore, Status, validateFile, WhatsNewError, WhatsNewList } from 'zelmwhatsnew';
import { EXAMPLES, exampleHost, FAILS_IN_LIBRARY } from './support.js';

beforeEach(() => config.reset());

/** A Map whose writes fail on one key. */
class BrokenStore extends Map {
  constructor(failOn) {
    super();
    this.failOn = failOn;
  }

  set(key, value) {
    if (key === this.failOn) throw new Error('disk full');
    return super.set(key, value);
  }
}

test('a failing write is a STORE failure caused by its exception', FAILS_IN_LIBRARY, () => {
  const store = new BrokenStore('WhatsNew.LastVersionSeenWhatsNew');
  const panel = WhatsNewList.loadFile(exampleHost(), { store });
  assert.throws(() => panel.display(), (error) => {
    assert.ok(error instanceof WhatsNewError);
    assert.equal(error.status, Status.STORE);
    assert.equal(error.code, 'STORE');
    assert.match(error.message, /WhatsNew\.LastVersionSeenWhatsNew/);
    assert.equal(error.cause.message, 'disk full');
    return true;
  });
  // The write before the failing one stands.
  assert.deepEqual([...store.keys()], ['WhatsNew.AllSeenItems']);
  // The next call has no cause left over.
  panel.close();
});

const badReads = {
  'a get that throws': [() => { throw new RangeError('unreadable'); }, RangeError],
  'a get that gives a promise': [async () => 'x', TypeError],
  'a get that gives a number': [() => 42, TypeError],
};
for (const [name, [get, kind]] of Object.entries(badReads)) {
  test(`${name} fails the load with the STORE status`, FAILS_IN_LIBRARY, () => {
    assert.throws(() => WhatsNewList.load('', { store: { get, set() {} } }), (error) => {
      assert.ok(error instanceof WhatsNewError, String(error));
      assert.equal(error.status, Status.STORE);
      assert.ok(error.cause instanceof kind, String(error.cause));
      return true;
    });
  });
}

const failures = {
  'a file that is not there': [() => WhatsNewList.loadFile('/nonexistent/WhatsNew.csv'), Status.IO],
  'an empty path': [() => WhatsNewList.loadFile(''), Status.INVALID_ARGUMENT],
  'flags outside 0x1F': [() => WhatsNewList.load('').display(0x20), Status.INVALID_ARGUMENT],
  'an unregistered feature': [() => config.setFeatureEnabled('Nothing', true), Status.NOT_FOUND],
  'a feature whose key holds a NUL': [
    () => config.registerBetaFeature({ key: 'A\0B', issueKey: 'ZELM-1', name: 'x' }), Status.INVALID_ARGUMENT],
  'validating an empty path': [() => validateFile(''), Status.INVALID_ARGUMENT],
  'a font that is not there': [() => fontSize(9), Status.INVALID_ARGUMENT],
  'rating no item': [() => WhatsNewList.load('').markRated('ZELM-1'), Status.NOT_FOUND],
};
for (const [name, [call, status]] of Object.entries(failures)) {
  test(`${name} throws with its status and message`, FAILS_IN_LIBRARY, () => {
    assert.throws(call, (error) => {
      assert.ok(error instanceof WhatsNewError, String(error));
      assert.equal(error.status, status);
      assert.ok(error.message.length > 0);
      return true;
    });
  });
}

test('a file that cannot be read has its path and error number', FAILS_IN_LIBRARY, () => {
  const cases = [['/nonexistent/WhatsNew.csv', 'ENOENT'], [EXAMPLES, 'EISDIR']];
  for (const [path, name] of cases) {
    assert.throws(() => WhatsNewList.loadFile(path), (error) => {
      assert.equal(error.status, Status.IO, path);
      assert.equal(error.path, path);
      assert.ok(error.message.includes(path), error.message);
      assert.equal(getSystemErrorName(error.errno), name, error.message);
      return true;
    });
  }
});

test('a closed list refuses calls, and closing twice is harmless', () => {
  const panel = WhatsNewList.load('');
  panel.close();
  panel.close();
  assert.equal(panel.closed, true);
  assert.throws(() => panel.display(), /closed/);
});

test('a store needs get and set, and texts must be strings or bytes', () => {
  assert.throws(() => WhatsNewList.load('', { store: ['not', 'a', 'store'] }), TypeError);
  assert.throws(() => WhatsNewList.load('', { store: { get() {} } }), TypeError);
  assert.throws(() => WhatsNewList.load(42), TypeError);
});

test('a memory store is not freed under an open list', () => {
  const store = new MemoryStore();
  const panel = WhatsNewList.load('', { store });
  assert.throws(() => store.close(), /open list/);
  panel.close();
  store.close();
  assert.throws(() => store.get('x'), /closed/);
});

const reports = {
  'a binary file': [Buffer.from('\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x7f\xff\xfe', 'latin1'), false, false],
  'a file without its header row': [Buffer.from('25.1,Changes-Since,,,,,,,,\n25.2.0.0,MISC,ZELM-12,,,,,,,Faster\n'),
    false, true],
  'an empty text': [Buffer.alloc(0), false, false],
};
for (const [name, [text, header, kept]] of Object.entries(reports)) {
  test(`the load report tells ${name} apart`, () => {
    const panel = WhatsNewList.load(text);
    const report = panel.loadReport;
    panel.close();
    assert.equal(report.headerRow, header);
    assert.equal(report.bytesRead, text.length);
    assert.equal(report.heldNoChangeRow, !kept);
    assert.equal(report.rowsRead, Number(report.headerRow) + report.changesSinceRows +
      report.changeRowsKept + report.rowsSkipped);
    if (name === 'a binary file') assert.ok(report.invalidUtf8Bytes > 0 && report.controlCharacterBytes > 0);
  });
}

test('the load report of the example file', () => {
  const file = exampleHost();
  const panel = WhatsNewList.loadFile(file);
  const report = panel.loadReport;
  panel.close();
  assert.ok(report.headerRow && !report.heldNoChangeRow);
  assert.equal(report.bytesRead, statSync(file).size);
  assert.equal(report.invalidUtf8Bytes + report.controlCharacterBytes, 0);
});
