// Lists and their displays.

import { closeSync, constants, fstatSync, openSync, readFileSync } from 'node:fs';
import { open as openFile } from 'node:fs/promises';
import { constants as system } from 'node:os';
import { koffi, LoadReport, native } from './native.js';
import { Status, check, errorOf } from './errors.js';
import { HostedStore, MemoryStore, storeOf } from './store.js';
import { bytes } from './text.js';
import { loadOnWorker } from './loading.js';

/** Display flags, or-ed together, for display() and isAnythingNew(). */
export const Flags = Object.freeze({
  NONE: 0,
  NEW_CHANGES_ONLY: 0x01,
  PLATFORM_FILTER: 0x02,
  RELEVANCE_FILTER: 0x04,
  SALIENCE_FILTER: 0x08,
  RATING_MODE: 0x10,
});

/** What a run of the display text covers (zwn_style). */
export const Style = Object.freeze({
  ITEM_NAME: 0,
  ITEM_DESCRIPTION: 1,
  CHANGE_TEXT: 2,
  MESSAGE: 3,
  ASIDE: 4,
  COMMIT_LINK: 5,
  LINK: 6,
  ISSUE_LINK: 7,
  STATUS_LABEL: 9,
  REVIEW_NOTE: 10,
  STATUS_LABEL_SECONDARY: 11,
  SEPARATOR: 13,
});

const PANEL = Flags.NEW_CHANGES_ONLY | Flags.PLATFORM_FILTER;
const UNIT_UTF16 = 1;
const LOAD_HOLD_WRITES = 0x01;

const optionsOf = (holdWrites) => (holdWrites ? LOAD_HOLD_WRITES : 0);

// The library reads files of UTF-8 names; a name of other bytes (a POSIX
// name given as a Buffer) is read here and its bytes loaded.
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });
function isUtf8(data) {
  try {
    strictUtf8.decode(data);
    return true;
  } catch {
    return false;
  }
}

// A name for a message: its bytes that are not printable ASCII as \xNN.
function quoted(data) {
  let out = '';
  for (const byte of data) {
    out += byte >= 0x20 && byte < 0x7f && byte !== 0x22 && byte !== 0x5c
      ? String.fromCharCode(byte) : `\\x${byte.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  return `"${out}"`;
}

// The IO failure of reading the file at path here, with the system's error
// number at the end of its message, as the library gives it.
function readFailure(path, data, errno, what) {
  return errorOf(Status.IO, { path }, `cannot read ${quoted(data)}: ${what} (result ${errno})`);
}

// Opened without blocking, so that a FIFO does not hang the call; only a
// regular file is read, as the library reads one.
const READ_FLAGS = constants.O_RDONLY | (constants.O_NONBLOCK ?? 0);
const NOT_REGULAR = (stats) =>
  stats.isDirectory() ? [-system.errno.EISDIR, 'EISDIR'] : [-system.errno.EINVAL, 'EINVAL'];

function readBytes(path, data) {
  let descriptor;
  try {
    descriptor = openSync(Buffer.from(data), READ_FLAGS);
  } catch (error) {
    throw readFailure(path, data, error.errno, error.code);
  }
  try {
    const stats = fstatSync(descriptor);
    if (!stats.isFile()) throw readFailure(path, data, ...NOT_REGULAR(stats));
    return readFileSync(descriptor);
  } finally {
    closeSync(descriptor);
  }
}

async function readBytesAsync(path, data) {
  let handle;
  try {
    handle = await openFile(Buffer.from(data), READ_FLAGS);
  } catch (error) {
    throw readFailure(path, data, error.errno, error.code);
  }
  try {
    const stats = await handle.stat();
    if (!stats.isFile()) throw readFailure(path, data, ...NOT_REGULAR(stats));
    return await handle.readFile();
  } finally {
    await handle.close();
  }
}

/**
 * What part of the panel a run belongs to, whatever its style (zwn_role).
 * A later library may give values not named here, which a host reads as
 * UNKNOWN.
 */
export const Role = Object.freeze({
  UNKNOWN: 0,
  HEADING: 1,
  NOTHING_NEW: 2,
  ITEM_NAME: 3,
  STATUS_LABEL: 4,
  DESCRIPTION: 5,
  CHANGE_LINE: 6,
  LINK: 7,
  ANNOTATION: 8,
  SEPARATOR: 9,
});

/** Flags of a run, or-ed together. */
export const RunFlags = Object.freeze({
  /**
   * The target is an absolute URI with a host, without blanks or bad percent
   * escapes, so a URL type takes it as it stands: check it before handing a
   * target to one.
   */
  TARGET_IS_URL: 0x01,
});

/**
 * A styled run: text.slice(start, start + length) of the display's text, in
 * UTF-16 units. target is the address of a link style, else ""; itemKey the
 * key of the shown item whose span holds the run, else ""; role the part of
 * the panel it belongs to (Role), flags its RunFlags.
 */
export class Run {
  constructor(style, start, length, target, itemKey, role, flags) {
    this.style = style;
    this.start = start;
    this.length = length;
    this.target = target;
    this.itemKey = itemKey;
    this.role = role;
    this.flags = flags;
  }
}

/**
 * An item the display showed: its key (for markRated), the registry key of
 * its feature ("" for a section), its name and description as the panel
 * shows them (the description "" when the rating panel hides it), in the
 * rating panel the question of the file ("" for the panel's own), and where
 * it stands: text.slice(start, start + length) runs from its headline
 * through its last line, without the line break, the separator and the
 * blank line after it.
 */
export class ShownItem {
  constructor(key, betaKey, name, description, ratingQuestion, start, length) {
    this.key = key;
    this.betaKey = betaKey;
    this.name = name;
    this.description = description;
    this.ratingQuestion = ratingQuestion;
    this.start = start;
    this.length = length;
  }
}

// The runs come as columns, one array of 32-bit values a field, each copied
// at once into memory of JavaScript's own: the display is freed before a
// host asks for its runs.
function columnOf(address, type, count) {
  return count === 0 ? new (type === 'int32_t' ? Int32Array : Uint32Array)(0)
    : koffi.decode(address, type, count);
}

function columnsOf(handle) {
  const raw = {};
  check(native.zwn_display_run_columns(handle, UNIT_UTF16, raw));
  const count = Number(raw.count);
  const columns = {
    count,
    style: columnOf(raw.style, 'int32_t', count),
    role: columnOf(raw.role, 'int32_t', count),
    flags: columnOf(raw.flags, 'uint32_t', count),
    start: columnOf(raw.start, 'uint32_t', count),
    length: columnOf(raw.length, 'uint32_t', count),
    targetOffset: columnOf(raw.target_offset, 'uint32_t', count),
    targetLength: columnOf(raw.target_length, 'uint32_t', count),
    // The item key of a run is its shown item's key.
    item: columnOf(raw.item, 'int32_t', count),
    strings: new Uint8Array(0),
  };
  if (count > 0) {
    const block = [null];
    const size = [0];
    check(native.zwn_display_strings(handle, block, size));
    if (size[0]) columns.strings = koffi.decode(block[0], 'uint8_t', Number(size[0]));
  }
  return columns;
}

// The Run objects of the columns; each target is decoded once.
function runsOf(columns, items) {
  const { count, style, role, flags, start, length, targetOffset, targetLength, item, strings } =
    columns;
  const decoder = new TextDecoder();
  const targets = new Map();
  const keys = items.map((shown) => shown.key);
  const runs = new Array(count);
  for (let index = 0; index < count; ++index) {
    let target = '';
    const size = targetLength[index];
    if (size !== 0) {
      const offset = targetOffset[index];
      target = targets.get(offset);
      if (target === undefined) {
        target = decoder.decode(strings.subarray(offset, offset + size));
        targets.set(offset, target);
      }
    }
    const shown = item[index];
    runs[index] = new Run(style[index], start[index], length[index], target,
      shown < 0 ? '' : keys[shown], role[index], flags[index]);
  }
  return runs;
}

function textOf(handle) {
  const address = [null];
  const length = [0];
  check(native.zwn_display_text_utf16(handle, address, length));
  return length[0] ? koffi.decode.string16(address[0], length[0]) : '';
}

const ITEM_FIELDS = 5;

function itemsOf(handle) {
  const count = Number(native.zwn_display_item_count(handle));
  const value = [null];
  const length = [0];
  const start = [0];
  const items = new Array(count);
  const fields = new Array(ITEM_FIELDS);
  for (let index = 0; index < count; ++index) {
    for (let field = 0; field < ITEM_FIELDS; ++field) {
      check(native.zwn_display_item(handle, index, field, value, length));
      fields[field] = length[0] ? koffi.decode.string(value[0], length[0]) : '';
    }
    check(native.zwn_display_item_span(handle, index, UNIT_UTF16, start, length));
    items[index] = new ShownItem(...fields, Number(start[0]), Number(length[0]));
  }
  return items;
}

/**
 * What a display showed: text (a string), its runs (an array of Run, sorted
 * by start) with offsets in UTF-16 units, which index text as JavaScript
 * strings do, and the shown items (an array of ShownItem). It holds copies,
 * nothing of the library: the runs are copied from the library in bulk, as
 * columns, and made into Run objects when they are first asked for.
 */
export class Display {
  #columns;
  #runs = null;

  constructor(text, columns, items) {
    this.text = text;
    this.#columns = columns;
    // An own enumerable accessor, so that a structured clone (an Electron
    // IPC message, postMessage) and JSON.stringify carry the runs.
    Object.defineProperty(this, 'runs', { enumerable: true, get: () => this.#madeRuns() });
    this.items = items;
  }

  #madeRuns() {
    if (this.#runs === null) {
      this.#runs = runsOf(this.#columns, this.items);
      this.#columns = null;
    }
    return this.#runs;
  }

  /** The number of runs, without making them. */
  get runCount() {
    return this.#runs === null ? this.#columns.count : this.#runs.length;
  }

  toJSON() {
    return { text: this.text, runs: this.runs, items: this.items };
  }

  static _take(handle) {
    try {
      return new Display(textOf(handle), columnsOf(handle), itemsOf(handle));
    } finally {
      native.zwn_display_free(handle);
    }
  }
}

// A list that the host drops without closing it is freed by the collector;
// its held value keeps its store (a MemoryStore's handle among them) alive
// until then, since the store must outlive the list.
const lists = new FinalizationRegistry(({ handle, keeper }) => {
  native.zwn_list_free(handle);
  release(keeper);
});

function release(keeper) {
  if (keeper instanceof HostedStore) keeper.release();
  else if (keeper instanceof MemoryStore) keeper._count(-1);
}

function raisedBy(keeper) {
  if (!(keeper instanceof HostedStore)) return null;
  const raised = keeper.raised;
  keeper.raised = null;
  return raised;
}

// The error of a failed call; a STORE failure of a store's own exception
// has it as the cause, an IO failure the path of its file.
function failureOf(status, raised, path, message) {
  const options = {};
  if (status === Status.STORE && raised !== null) options.cause = raised;
  if (status === Status.IO && path !== undefined) options.path = path;
  return errorOf(status, options, message);
}

function checkWithStore(status, keeper, path) {
  const raised = raisedBy(keeper);
  if (status !== Status.OK) throw failureOf(status, raised, path);
}

/**
 * A loaded What's New list. Use it from one thread at a time and close() it
 * when done; its store must stay usable until then.
 *
 * store: undefined for the core library's debug database; a MemoryStore; or
 * any object with get(key) and set(key, value), such as a Map.
 */
export class WhatsNewList {
  #handle;
  #keeper;

  constructor(handle, keeper) {
    if (handle === undefined || typeof handle !== 'bigint') {
      throw new TypeError('use WhatsNewList.load, loadFile or loadFileAsync');
    }
    this.#handle = handle;
    this.#keeper = keeper;
    if (keeper instanceof MemoryStore) keeper._count(1);
    lists.register(this, { handle, keeper }, this);
  }

  /**
   * A list from the text of a What's New file: a string, or its UTF-8 bytes.
   * holdWrites: keep what displays and ratings write on the list until
   * commit() (see there).
   */
  static load(text, { store, holdWrites = false } = {}) {
    return WhatsNewList.#load(native.zwn_list_load_with, bytes(text, 'text'), store,
      optionsOf(holdWrites));
  }

  /**
   * A list from a What's New file (a path as a string, or as the bytes of a
   * name); a WhatsNewError with status IO, its path and errno when it
   * cannot be read.
   */
  static loadFile(path, { store, holdWrites = false } = {}) {
    const data = bytes(path, 'path');
    if (!isUtf8(data)) return WhatsNewList.load(readBytes(path, data), { store, holdWrites });
    return WhatsNewList.#load(native.zwn_list_load_file_with, data, store, optionsOf(holdWrites),
      path);
  }

  /**
   * loadFile on a worker thread: the event loop goes on while the file is
   * read and parsed. A store of the host's is called on this thread; a
   * MemoryStore is used on the worker's, so leave it alone until the promise
   * settles. Change no beta feature while it runs.
   */
  static async loadFileAsync(path, { store, holdWrites = false } = {}) {
    let data = Buffer.from(bytes(path, 'path'));
    let kind = 'file';
    if (!isUtf8(data)) {
      data = await readBytesAsync(path, data);
      kind = 'text';
    }
    const { address, keeper } = storeOf(store);
    let answer;
    try {
      answer = await loadOnWorker(kind, data, address, optionsOf(holdWrites));
    } finally {
      if (address !== null) koffi.free(address);
    }
    const raised = raisedBy(keeper);
    if (answer.status !== Status.OK) {
      if (keeper instanceof HostedStore) keeper.release();
      throw failureOf(answer.status, raised, path, answer.message);
    }
    return new WhatsNewList(answer.list, keeper);
  }

  static #load(fn, data, store, options, path) {
    const { address, keeper } = storeOf(store);
    const handle = [null];
    let status;
    try {
      status = fn(data, data.length, address, options, handle);
    } finally {
      if (address !== null) koffi.free(address);
    }
    try {
      checkWithStore(status, keeper, path);
    } catch (error) {
      if (keeper instanceof HostedStore) keeper.release();
      throw error;
    }
    return new WhatsNewList(handle[0], keeper);
  }

  /** Frees the list; calls after it throw. */
  close() {
    const handle = this.#handle;
    if (handle === null) return;
    this.#handle = null;
    lists.unregister(this);
    native.zwn_list_free(handle);
    release(this.#keeper);
  }

  get closed() {
    return this.#handle === null;
  }

  #live() {
    if (this.#handle === null) throw new Error('the list is closed');
    return this.#handle;
  }

  /**
   * Reads the store again: what a display showed counts as seen from here
   * on, so refresh after a display before asking again for a badge.
   */
  refresh() {
    checkWithStore(native.zwn_list_refresh(this.#live()), this.#keeper);
  }

  /**
   * Whether a display with these flags would show any item, as of the last
   * refresh (loading counts as one) and the ratings marked since.
   */
  isAnythingNew(flags = PANEL) {
    const answer = [0];
    check(native.zwn_list_is_anything_new(this.#live(), flags, answer));
    return answer[0] !== 0;
  }

  /** isAnythingNew for the rating panel with the relevance and platform filters. */
  isAnythingNeedingRating() {
    const answer = [0];
    check(native.zwn_list_is_anything_needing_rating(this.#live(), answer));
    return answer[0] !== 0;
  }

  /**
   * Records the user's rating of the item of key (a ShownItem's key) and
   * writes the store; NOT_FOUND for a key of no item, INVALID_ARGUMENT for a
   * section.
   */
  markRated(key) {
    const data = bytes(key, 'key');
    checkWithStore(native.zwn_list_mark_rated(this.#live(), data, data.length), this.#keeper);
  }

  /**
   * For a list loaded with holdWrites: hands what its displays and ratings
   * wrote to the store, once the panel is on screen, one set a key in the
   * order the keys were first written. When a set fails, a STORE failure
   * (with the store's exception as cause): the sets before it stand and
   * every write stays held, for a later commit or discard. Does nothing for
   * a list that holds nothing.
   */
  commit() {
    checkWithStore(native.zwn_list_commit(this.#live()), this.#keeper);
  }

  /**
   * Drops the held writes without calling the store and reads the store
   * again, so that what the dropped displays showed counts as never shown.
   * Closing the list drops them too.
   */
  discard() {
    checkWithStore(native.zwn_list_discard(this.#live()), this.#keeper);
  }

  /**
   * What the load made of the What's New text, rows as the loader reads
   * them (every line feed ends a row): whether the first row that qualifies
   * is a header row, whether the text begins with a UTF-16 byte-order mark,
   * the bytes and rows read, the Changes-Since rows, the change rows kept as
   * change lines and those skipped by reason, the bytes that are not UTF-8
   * and those of control characters. heldNoChangeRow: the file gave the list
   * no change line (a binary file, one saved without its header row, an
   * empty one), so its panel would show the registry's features alone; a
   * host may refuse to show it. The list is loaded the same either way.
   */
  get loadReport() {
    const raw = { size: koffi.sizeof(LoadReport) };
    check(native.zwn_list_load_report(this.#live(), raw));
    const count = (value) => Number(value);
    const report = {
      headerRow: raw.header_row !== 0,
      utf16ByteOrderMark: raw.utf16_byte_order_mark !== 0,
      bytesRead: count(raw.bytes_read),
      rowsRead: count(raw.rows_read),
      changesSinceRows: count(raw.changes_since_rows),
      changeRowsKept: count(raw.change_rows_kept),
      skippedBlank: count(raw.skipped_blank),
      skippedFieldCount: count(raw.skipped_field_count),
      skippedEmptyGroupingId: count(raw.skipped_empty_grouping_id),
      skippedReadAsHeader: count(raw.skipped_read_as_header),
      skippedNoItem: count(raw.skipped_no_item),
      invalidUtf8Bytes: count(raw.invalid_utf8_bytes),
      controlCharacterBytes: count(raw.control_character_bytes),
    };
    report.rowsSkipped = report.skippedBlank + report.skippedFieldCount +
      report.skippedEmptyGroupingId + report.skippedReadAsHeader + report.skippedNoItem;
    report.heldNoChangeRow = report.changeRowsKept === 0;
    return Object.freeze(report);
  }

  /** Whether the list holds writes that no commit has handed over yet. */
  get hasHeldWrites() {
    return native.zwn_list_has_held_writes(this.#live()) !== 0;
  }

  /** Renders the panel, records what it showed and writes the store. */
  display(flags = PANEL, separator = '') {
    const data = bytes(separator, 'separator');
    const handle = [null];
    const status = native.zwn_list_display(this.#live(), flags, data, data.length, handle);
    checkWithStore(status, this.#keeper);
    return Display._take(handle[0]);
  }
}
