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

// The library's message of a file it could not read ends with the negated
// error number, as c.h says: "... (result -2)".
const RESULT = /\(result (-\d+)\)$/;

/**
 * A call of the library failed: `status` is one of Status, `code` its name
 * (such as "NOT_FOUND"), `message` the library's sentence. A STORE failure
 * that the store's own get or set raised has that exception as `cause`. An
 * IO failure also has the `path` of the file and, where the system gave
 * one, its `errno` as Node gives it (negative: util.getSystemErrorName
 * names it, such as "ENOENT").
 */
export class WhatsNewError extends Error {
  constructor(status, message, options) {
    super(message, options);
    this.name = 'WhatsNewError';
    this.status = status;
    this.code = NAMES[status] ?? 'INTERNAL';
    if (status === Status.IO) {
      this.path = options?.path;
      const found = RESULT.exec(message);
      this.errno = found ? Number(found[1]) : undefined;
    }
  }
}

/**
 * The error of a failed call: its status and the message given (else the
 * calling thread's); options as Error's, with the path of a file for IO.
 */
export function errorOf(status, options, message = native.zwn_last_error() ?? '') {
  const known = status in NAMES ? status : Status.INTERNAL;
  return new WhatsNewError(known, message, options);
}

export function check(status) {
  if (status !== Status.OK) throw errorOf(status);
}
