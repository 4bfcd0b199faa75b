// The What's New panel of desktop applications, over the C interface of the
// zelmwhatsnew shared library (through koffi: nothing to compile).
//
//   import { config, WhatsNewList, Style } from 'zelmwhatsnew';
//
//   config.setClient({ version: '25.2', build: '45', platform: 'Windows' });
//   const store = new Map();                   // or any object with get and set
//   const panel = WhatsNewList.loadFile('WhatsNew.csv', { store });
//   if (panel.isAnythingNew()) {
//     const shown = panel.display();
//     for (const run of shown.runs) {          // offsets in UTF-16 units
//       const piece = shown.text.slice(run.start, run.start + run.length);
//     }
//   }
//   panel.close();
//
// The library is found beside the package, then through ZELMWHATSNEW_LIBRARY
// (the path of the library file), then the system's library search path.

import { native } from './lib/native.js';
import { check } from './lib/errors.js';
import { bytes, textOut } from './lib/text.js';
import * as config from './lib/config.js';

export { config };
export { Status, WhatsNewError } from './lib/errors.js';
export { MemoryStore } from './lib/store.js';
export { Display, Flags, Role, Run, RunFlags, ShownItem, Style, WhatsNewList } from './lib/panel.js';
export { libraryPath } from './lib/native.js';

export const VERSION = '1.0.0';

/** The version of the loaded shared library, such as "1.0.0". */
export function libraryVersion() {
  return native.zwn_version_string();
}

/**
 * The line of the "ValidateWhatsNew" console command for the file, without
 * its line end: 'Reading What\'s New file at "PATH" finished', or 'Failed to
 * read What\'s New file at "PATH" with result: N'.
 */
export function validateFile(path) {
  const data = bytes(path, 'path');
  return textOut((handle) => native.zwn_validate_file(data, data.length, handle));
}

/** The fonts of the layout constants. */
export const Font = Object.freeze({
  TITLE: 0,
  HEADER: 1,
  BUTTONS: 2,
  NORMAL: 3,
  NORMAL_SMALL: 4,
  HOT_SPOT: 5,
  HOT_SPOT_COPY: 6,
});

/** The size of a Font in device-independent pixels. */
export function fontSize(font) {
  const size = [0];
  check(native.zwn_font_size(font, size));
  return size[0];
}

/** In widths of a space of the normal font. */
export const TAB_WIDTH = native.zwn_tab_width();
/** In device-independent pixels. */
export const RIGHT_MARGIN = native.zwn_right_margin();

