// Strings between JavaScript and the C interface: UTF-8 bytes in, and out
// read by their length (never up to a NUL, which a text may hold).

import { koffi, native } from './native.js';
import { check } from './errors.js';

const EMPTY = new Uint8Array(0);

/**
 * The UTF-8 bytes of a string (a lone surrogate becomes U+FFFD); a Buffer or
 * Uint8Array passes as it is, as bytes the library takes for UTF-8.
 */
export function bytes(value, name) {
  if (typeof value === 'string') return value.length ? Buffer.from(value, 'utf8') : EMPTY;
  if (value instanceof Uint8Array) return value;
  throw new TypeError(`${name} must be a string, Buffer or Uint8Array, not ${describe(value)}`);
}

/** The string of length UTF-8 bytes at address; bytes that are not UTF-8 become U+FFFD. */
export function utf8At(address, length) {
  return length ? koffi.decode.string(address, length) : '';
}

/**
 * The string of the text (a zwn_text) that call hands out through the
 * out-parameter it is given, such as
 * `textOut((handle) => native.zwn_config_get_entry(key, key.length, handle))`;
 * the text is freed once read.
 */
export function textOut(call) {
  const handle = [null];
  check(call(handle));
  try {
    const length = [0];
    const address = native.zwn_text_data(handle[0], length);
    return utf8At(address, length[0]);
  } finally {
    native.zwn_text_free(handle[0]);
  }
}

export function describe(value) {
  if (value === null) return 'null';
  if (typeof value === 'object') return value.constructor?.name ?? 'an object';
  return typeof value;
}
