// Loads that run on a worker thread, so that the event loop (an Electron
// main process's, say) goes on while a large file is read and parsed.
//
// The worker opens the same shared library (one copy in the process, one
// configuration) and loads the list there, then reads the message
// of a failure on the same thread, since the library keeps it per thread. A
// store of the host's is called back on the main thread: koffi queues a
// callback that another thread makes to the thread that registered it, and
// the main thread is free to run it while it awaits the load.

import { Worker } from 'node:worker_threads';
import { libraryPath } from './native.js';

let worker = null;
let nextRequest = 1;
const pending = new Map();

function failAll(error) {
  for (const { reject } of pending.values()) reject(error);
  pending.clear();
  worker = null;
}

function theWorker() {
  if (worker !== null) return worker;
  worker = new Worker(new URL('./load-worker.js', import.meta.url), {
    workerData: { library: libraryPath },
  });
  worker.on('message', ({ request, status, list, message }) => {
    const waiting = pending.get(request);
    if (waiting === undefined) return;
    pending.delete(request);
    if (pending.size === 0) worker.unref();
    waiting.resolve({ status, list, message });
  });
  worker.on('error', (error) => failAll(error));
  worker.on('exit', (code) => failAll(new Error(`the loading worker stopped with code ${code}`)));
  return worker;
}

/** How many loads run on the worker now. */
export function loadsInProgress() {
  return pending.size;
}

/**
 * A load on the worker thread, of the file at path (kind "file") or of the
 * bytes of a file ("text"): resolves to { status, list (the handle's
 * address), message (of a failure) }. store is the address of the
 * zwn_store, or null, and must stay allocated until it resolves; options
 * the ZWN_LOAD_ options.
 */
export function loadOnWorker(kind, data, store, options) {
  const thread = theWorker();
  return new Promise((resolve, reject) => {
    const request = nextRequest++;
    pending.set(request, { resolve, reject });
    thread.ref();
    thread.postMessage({ request, kind, data, store, options });
  });
}
