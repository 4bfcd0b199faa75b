// The store of a list: the library's memory store, or any object with get
// and set (a Map, say), reached through one pair of C callbacks.

import { koffi, native, GetFn, SetFn, Store } from './native.js';
import { Status, check } from './errors.js';
import { bytes, describe, utf8At } from './text.js';

const registry = new FinalizationRegistry((handle) => native.zwn_memory_store_free(handle));

/**
 * The library's store in memory: string keys and values in key order (of
 * their UTF-8 bytes), which a list reaches without calling back into
 * JavaScript. Fill it from saved state before loading a list, save it after
 * a display (`Object.fromEntries(store)` gives a plain copy). Use it on the
 * thread of its lists; close it (or leave it to the garbage collector) after
 * them.
 */
export class MemoryStore {
  #handle;
  #lists = 0; // lists loaded with it and not closed

  constructor(entries) {
    const out = [null];
    check(native.zwn_memory_store_new(out));
    this.#handle = out[0];
    registry.register(this, this.#handle, this);
    if (entries) {
      const pairs = entries instanceof Map || Array.isArray(entries) ? entries : Object.entries(entries);
      for (const [key, value] of pairs) this.set(key, value);
    }
  }

  #live() {
    if (this.#handle === null) throw new Error('the memory store is closed');
    return this.#handle;
  }

  get size() {
    return Number(native.zwn_memory_store_count(this.#live()));
  }

  get(key) {
    const data = bytes(key, 'key');
    const value = [null];
    const length = [0];
    const status = native.zwn_memory_store_get(this.#live(), data, data.length, value, length);
    if (status === Status.NOT_FOUND) return undefined;
    check(status);
    return utf8At(value[0], length[0]);
  }

  has(key) {
    return this.get(key) !== undefined;
  }

  set(key, value) {
    const keyData = bytes(key, 'key');
    const valueData = bytes(value, 'value');
    check(native.zwn_memory_store_set(this.#live(), keyData, keyData.length, valueData, valueData.length));
    return this;
  }

  delete(key) {
    // The library's store has no removal: keep the others and refill it.
    const entries = [...this.entries()];
    const kept = entries.filter(([name]) => name !== key);
    if (kept.length === entries.length) return false;
    check(native.zwn_memory_store_clear(this.#live()));
    for (const [name, value] of kept) this.set(name, value);
    return true;
  }

  clear() {
    check(native.zwn_memory_store_clear(this.#live()));
  }

  *entries() {
    const handle = this.#live();
    const key = [null];
    const keyLength = [0];
    const value = [null];
    const valueLength = [0];
    // The entries are read at once: a change while iterating would move them.
    const count = this.size;
    const found = [];
    for (let index = 0; index < count; ++index) {
      check(native.zwn_memory_store_entry(handle, index, key, keyLength, value, valueLength));
      found.push([utf8At(key[0], keyLength[0]), utf8At(value[0], valueLength[0])]);
    }
    yield* found;
  }

  *keys() {
    for (const [key] of this.entries()) yield key;
  }

  *values() {
    for (const [, value] of this.entries()) yield value;
  }

  [Symbol.iterator]() {
    return this.entries();
  }

  /** Frees the store; a list loaded with it must be closed first. */
  close() {
    if (this.#handle === null) return;
    if (this.#lists > 0) {
      throw new Error(`the memory store still serves ${this.#lists} open list(s): close them first`);
    }
    registry.unregister(this);
    native.zwn_memory_store_free(this.#handle);
    this.#handle = null;
  }

  /** @internal Writes the zwn_store of this memory store at address. */
  _callbacksAt(address) {
    check(native.zwn_memory_store_as_store(this.#live(), address));
  }

  /** @internal A list loaded with it opened (+1) or closed (-1). */
  _count(change) {
    this.#lists += change;
  }
}

// The stores of the host's own, by the context number their lists pass to
// the callbacks. One registered pair of callbacks serves them all.
const hosted = new Map();
let nextContext = 1;

/**
 * The C side of a store of the host's: get(key) gives a string, a Buffer or
 * Uint8Array of UTF-8, or undefined or null for nothing; set(key, value) is
 * given strings. Whatever either throws fails the call in progress with the
 * STORE status, and is kept in `raised` until the list raises it as the
 * error's cause: nothing of JavaScript unwinds into the library, and the
 * library gets no status but the ones it knows.
 */
class HostedStore {
  constructor(store) {
    this.store = store;
    this.raised = null;
    this.value = null; // the bytes the last get gave, alive until the next call
    this.context = nextContext++;
    hosted.set(this.context, this);
  }

  release() {
    hosted.delete(this.context);
    this.value = null;
  }

  fail(error) {
    // The first failure is the one the call reports.
    if (this.raised === null) this.raised = error;
    return Status.STORE;
  }
}

function get(context, key, keyLength, value, valueLength) {
  const adapter = hosted.get(Number(context));
  if (adapter === undefined) return Status.STORE;
  try {
    const found = adapter.store.get(utf8At(key, keyLength));
    if (found === undefined || found === null) return Status.OK;
    if (typeof found.then === 'function') {
      throw new TypeError("the store's get must give its value, not a promise");
    }
    const data = bytes(found, 'a stored value');
    if (data.length === 0) return Status.OK;
    adapter.value = data;
    koffi.encode(value, 'void *', koffi.address(data));
    koffi.encode(valueLength, 'size_t', data.length);
    return Status.OK;
  } catch (error) {
    return adapter.fail(error);
  }
}

function set(context, key, keyLength, value, valueLength) {
  const adapter = hosted.get(Number(context));
  if (adapter === undefined) return Status.STORE;
  try {
    adapter.store.set(utf8At(key, keyLength), utf8At(value, valueLength));
    return Status.OK;
  } catch (error) {
    return adapter.fail(error);
  }
}

const callbacks = {
  get: koffi.register(get, koffi.pointer(GetFn)),
  set: koffi.register(set, koffi.pointer(SetFn)),
};

/**
 * The zwn_store of a list's store, written into fresh memory (which the
 * caller frees with koffi.free once the list is loaded, since the list copies
 * it), and what the list keeps: the memory store, or the hosted store whose
 * errors it reports. store undefined or null is the core library's debug
 * database: no zwn_store at all.
 */
export function storeOf(store) {
  if (store === undefined || store === null) return { address: null, keeper: null };
  const address = koffi.alloc(Store, 1);
  if (store instanceof MemoryStore) {
    try {
      store._callbacksAt(address);
    } catch (error) {
      koffi.free(address);
      throw error;
    }
    return { address, keeper: store };
  }
  if (typeof store.get !== 'function' || typeof store.set !== 'function') {
    koffi.free(address);
    throw new TypeError(
      `store must be a MemoryStore or an object with get and set (a Map), not ${describe(store)}`,
    );
  }
  const keeper = new HostedStore(store);
  koffi.encode(address, Store, { get: callbacks.get, set: callbacks.set, context: BigInt(keeper.context) });
  return { address, keeper };
}

export { HostedStore };
