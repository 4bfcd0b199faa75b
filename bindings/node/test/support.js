// What the tests share: the example file, a host configured as the example
// application, and What's New texts made of rows.

import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { config } from 'zelmwhatsnew';

/** The examples folder, which CTest names (the tests run from a copy of the package). */
export const EXAMPLES = process.env.ZELM_EXAMPLES_DIR ?? new URL('../../../examples', import.meta.url).pathname;
export const EXAMPLE_FILE = join(EXAMPLES, 'WhatsNew.csv');

// The example host's own configuration of the example application.
const { configureExampleApp } = await import(
  pathToFileURL(join(EXAMPLES, 'node-host', 'example-app.mjs')).href);

/** The example application's client and features, for an external user; the example file. */
export function exampleHost() {
  configureExampleApp(config);
  return EXAMPLE_FILE;
}

/**
 * A What's New text: the header, a Changes-Since row and the rows, each
 * [version, grouping ID, issue key, message] and optionally an object of
 * more columns (salience, rating, firstVersion, platform, url, sha).
 */
export function whatsNew(rows, changesSince = '25.1') {
  const lines = [
    'App Version,Grouping ID,Jira ID,Salience,Ask User For Rating,' +
      'Earliest Relevant Change Version,Only Relevant Platform,URL,Changelist ID,Message',
    `${changesSince},Changes-Since,,,,,,,,`,
  ];
  for (const [version, grouping, issue, message, more = {}] of rows) {
    const fields = [version, grouping, issue, more.salience, more.rating, more.firstVersion,
      more.platform, more.url, more.sha, message];
    lines.push(fields.map((field) => `"${field ?? ''}"`).join(','));
  }
  return lines.join('\n') + '\n';
}

/** The piece of text a run or shown item covers. */
export function pieceOf(text, { start, length }) {
  return text.slice(start, start + length);
}

/**
 * The options of a test that makes the library fail. The library reports a
 * failure by a C++ exception that it catches itself, and koffi runs every
 * call on a stack of its own, which AddressSanitizer does not know: it
 * cannot clean up after the unwinding there and reports false stack
 * overflows. So in a sanitized tree (ZELM_NODE_SANITIZED) these tests are
 * skipped; the C interface's failures run under the sanitizers in the C
 * tests.
 */
export const FAILS_IN_LIBRARY = process.env.ZELM_NODE_SANITIZED
  ? { skip: 'a failure of the library, on koffi\'s call stack, under AddressSanitizer' }
  : {};
