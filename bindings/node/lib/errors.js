// Statuses of the C interface and the one error class that carries them.

import { native } from './native.js';

/** The statuses of the C interface (zwn_status). */
export const Status = Object.freeze({
  OK: 0,
  INVALID_ARGUMENT: 1,
  NO_MEMORY: 2,
  NOT_FOUND: 3,
  STORE: 4,
  IO: 5,
  INTERNAL: 6,
});

const NAMES = Object.fromEntries(Object.entries(Status).map(([name, value]) => [value, name]));

/**
 * A call of the library failed: `status` is one of Status, `code` its name
 * (such as "NOT_FOUND"), `message` the library's sentence. A STORE failure
 * that the store's own get or set raised has that exception as `cause`.
 */
export class WhatsNewError extends Error {
  constructor(status, message, options) {
    super(message, options);
    this.name = 'WhatsNewError';
    this.status = status;
    this.code = NAMES[status] ?? 'INTERNAL';
  }
}

/** The error of a failed call: its status and the calling thread's message. */
export function errorOf(status, options) {
  const known = status in NAMES ? status : Status.INTERNAL;
  return new WhatsNewError(known, native.zwn_last_error() ?? '', options);
}

export function check(status) {
  if (status !== Status.OK) throw errorOf(status);
}
