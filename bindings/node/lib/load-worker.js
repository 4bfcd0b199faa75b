// The worker thread of lib/loading.js: loads lists, from files or from the
// bytes of a file, one request at a time, and answers each with its status,
// handle and message.

import koffi from 'koffi';
import { parentPort, workerData } from 'node:worker_threads';

const library = koffi.load(workerData.library);
const loads = {
  file: library.func('int zwn_list_load_file_with(const void *path, size_t length, ' +
    'const void *store, unsigned int options, _Out_ void **list)'),
  text: library.func('int zwn_list_load_with(const void *text, size_t length, ' +
    'const void *store, unsigned int options, _Out_ void **list)'),
};
const lastError = library.func('const char *zwn_last_error(void)');

parentPort.on('message', ({ request, kind, data, store, options }) => {
  const list = [null];
  const status = loads[kind](data, data.length, store, options, list);
  parentPort.postMessage({ request, status, list: list[0], message: status ? lastError() : '' });
});
