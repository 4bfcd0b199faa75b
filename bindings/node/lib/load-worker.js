// The worker thread of lib/loading.js: loads lists from files, one request
// at a time, and answers each with its status, handle and message.

import koffi from 'koffi';
import { parentPort, workerData } from 'node:worker_threads';

const library = koffi.load(workerData.library);
const loadFile = library.func(
  'int zwn_list_load_file(const void *path, size_t length, const void *store, _Out_ void **list)',
);
const lastError = library.func('const char *zwn_last_error(void)');

parentPort.on('message', ({ request, path, store }) => {
  const list = [null];
  const status = loadFile(path, path.length, store, list);
  parentPort.postMessage({ request, status, list: list[0], message: status ? lastError() : '' });
});
