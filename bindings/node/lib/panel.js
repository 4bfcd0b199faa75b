// Lists and their displays.

import { endianness } from 'node:os';
import { koffi, native, Run as RunStruct } from './native.js';
import { Status, WhatsNewError, check, errorOf } from './errors.js';
import { HostedStore, MemoryStore, storeOf } from './store.js';
import { bytes } from './text.js';
import { loadFileOnWorker } from './loading.js';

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

/**
 * A styled run: text.slice(start, start + length) of the display's text, in
 * UTF-16 units. target is the address of a link style, else ""; itemKey the
 * key of the shown item whose span holds the run, else "".
 */
export class Run {
  constructor(style, start, length, target, itemKey) {
    this.style = style;
    this.start = start;
    this.length = length;
    this.target = target;
    this.itemKey = itemKey;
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

// The zwn_run array is read as raw bytes, a chunk of runs at a time, and its
// fields picked out of 32-bit words at the offsets the C layout gives them
// (koffi lays a struct out as the C compiler does).
const RUN_BYTES = koffi.sizeof(RunStruct);
const SIZE_BYTES = koffi.sizeof('size_t');
const POINTER_BYTES = koffi.sizeof('void *');
const [STYLE, START, LENGTH, TARGET, TARGET_LENGTH, KEY, KEY_LENGTH] = [
  'style', 'start', 'length', 'target', 'target_length', 'item_key', 'item_key_length',
].map((member) => koffi.offsetof(RunStruct, member) / 4);
const RUN_WORDS = RUN_BYTES / 4;
const RUNS_PER_CHUNK = Math.max(1, Math.floor((8 << 20) / RUN_BYTES));
const LOW = endianness() === 'LE' ? 0 : 1;
const TWO_TO_32 = 2 ** 32;

function wordsReader(bytes) {
  const words = new Uint32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
  const signed = new Int32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
  const wide = (at, size) =>
    size === 4 ? words[at] : words[at + LOW] + words[at + 1 - LOW] * TWO_TO_32;
  return { words, signed, wide };
}

function runsOf(handle) {
  const address = [null];
  const count = [0];
  check(native.zwn_display_runs(handle, UNIT_UTF16, address, count));
  const total = Number(count[0]);
  if (total === 0) return [];
  const block = [null];
  const blockSize = [0];
  check(native.zwn_display_strings(handle, block, blockSize));
  const strings = blockSize[0] ? koffi.decode(block[0], 'uint8_t', Number(blockSize[0])) : new Uint8Array(0);
  const base = Number(block[0] ?? 0n);
  const decoder = new TextDecoder();
  const decoded = new Map();
  const stringAt = (pointer, length) => {
    if (length === 0) return '';
    const offset = pointer - base;
    const cacheKey = offset + length * TWO_TO_32;
    let found = decoded.get(cacheKey);
    if (found === undefined) {
      found = decoder.decode(strings.subarray(offset, offset + length));
      decoded.set(cacheKey, found);
    }
    return found;
  };

  const runs = new Array(total);
  for (let first = 0; first < total; first += RUNS_PER_CHUNK) {
    const chunk = Math.min(RUNS_PER_CHUNK, total - first);
    const raw = koffi.decode(address[0], first * RUN_BYTES, 'uint8_t', chunk * RUN_BYTES);
    const { signed, wide } = wordsReader(raw);
    for (let index = 0, at = 0; index < chunk; ++index, at += RUN_WORDS) {
      runs[first + index] = new Run(
        signed[at + STYLE],
        wide(at + START, SIZE_BYTES),
        wide(at + LENGTH, SIZE_BYTES),
        stringAt(wide(at + TARGET, POINTER_BYTES), wide(at + TARGET_LENGTH, SIZE_BYTES)),
        stringAt(wide(at + KEY, POINTER_BYTES), wide(at + KEY_LENGTH, SIZE_BYTES)),
      );
    }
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
 * nothing of the library.
 */
export class Display {
  constructor(text, runs, items) {
    this.text = text;
    this.runs = runs;
    this.items = items;
  }

  static _take(handle) {
    try {
      return new Display(textOf(handle), runsOf(handle), itemsOf(handle));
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

// Throws for a failed call; a STORE failure of a store's own exception has
// it as the cause.
function checkWithStore(status, keeper) {
  const raised = raisedBy(keeper);
  if (status === Status.OK) return;
  throw status === Status.STORE && raised !== null ? errorOf(status, { cause: raised }) : errorOf(status);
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

  /** A list from the text of a What's New file: a string, or its UTF-8 bytes. */
  static load(text, { store } = {}) {
    return WhatsNewList.#load(native.zwn_list_load, bytes(text, 'text'), store);
  }

  /** A list from a What's New file; a WhatsNewError with status IO when it cannot be read. */
  static loadFile(path, { store } = {}) {
    return WhatsNewList.#load(native.zwn_list_load_file, bytes(path, 'path'), store);
  }

  /**
   * loadFile on a worker thread: the event loop goes on while the file is
   * read and parsed. A store of the host's is called on this thread; a
   * MemoryStore is used on the worker's, so leave it alone until the promise
   * settles. Change no beta feature while it runs.
   */
  static async loadFileAsync(path, { store } = {}) {
    const data = Buffer.from(bytes(path, 'path'));
    const { address, keeper } = storeOf(store);
    let answer;
    try {
      answer = await loadFileOnWorker(data, address);
    } finally {
      if (address !== null) koffi.free(address);
    }
    const raised = raisedBy(keeper);
    if (answer.status !== Status.OK) {
      if (keeper instanceof HostedStore) keeper.release();
      const cause = answer.status === Status.STORE && raised !== null ? { cause: raised } : undefined;
      const status = Object.values(Status).includes(answer.status) ? answer.status : Status.INTERNAL;
      throw new WhatsNewError(status, answer.message, cause);
    }
    return new WhatsNewList(answer.list, keeper);
  }

  static #load(fn, data, store) {
    const { address, keeper } = storeOf(store);
    const handle = [null];
    let status;
    try {
      status = fn(data, data.length, address, handle);
    } finally {
      if (address !== null) koffi.free(address);
    }
    try {
      checkWithStore(status, keeper);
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

  /** Renders the panel, records what it showed and writes the store. */
  display(flags = PANEL, separator = '') {
    const data = bytes(separator, 'separator');
    const handle = [null];
    const status = native.zwn_list_display(this.#live(), flags, data, data.length, handle);
    checkWithStore(status, this.#keeper);
    return Display._take(handle[0]);
  }
}
