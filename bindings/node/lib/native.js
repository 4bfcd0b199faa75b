// The shared library and the prototypes of its C interface (zelmwhatsnew/c.h).
//
// Every string goes in as bytes and a length, and every string out is read
// by its length: a text may hold a NUL, which decoding a char* up to its end
// would cut off. Handles and char** out-parameters are void*, so that koffi
// hands back their addresses (BigInt) and decodes nothing itself.

import koffi from 'koffi';
import { existsSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const MAJOR_VERSION = 1;

const FILE_NAMES = {
  darwin: `libzelmwhatsnew.${MAJOR_VERSION}.dylib`,
  win32: 'zelmwhatsnew.dll',
};
export const FILE_NAME = FILE_NAMES[process.platform] ?? `libzelmwhatsnew.so.${MAJOR_VERSION}`;

const PACKAGE_FOLDER = dirname(dirname(fileURLToPath(import.meta.url)));

// Where the library may be, in the order tried: beside the package (a copy
// bundled in the package's folder, or in the folder that holds the
// node_modules folder the package is installed in, such as PREFIX/lib for
// `npm install --prefix PREFIX/lib`); the file ZELMWHATSNEW_LIBRARY names;
// then the system's library search path.
function* candidates() {
  yield join(PACKAGE_FOLDER, FILE_NAME);
  if (basename(dirname(PACKAGE_FOLDER)) === 'node_modules') {
    yield join(dirname(dirname(PACKAGE_FOLDER)), FILE_NAME);
  }
  const named = process.env.ZELMWHATSNEW_LIBRARY;
  if (named) yield named;
  yield FILE_NAME;
}

function open() {
  const tried = [];
  for (const candidate of candidates()) {
    // A path that is not there is no candidate; a bare name goes to the
    // system's search.
    if (candidate !== FILE_NAME && !existsSync(candidate)) continue;
    let library;
    try {
      library = koffi.load(candidate);
    } catch (error) {
      tried.push(`${candidate}: ${error.message}`);
      continue;
    }
    const major = Math.trunc(library.func('int zwn_version_number(void)')() / 10000);
    if (major !== MAJOR_VERSION) {
      tried.push(`${candidate}: version ${major}, not ${MAJOR_VERSION}`);
      library.unload();
      continue;
    }
    return { library, path: candidate };
  }
  throw new Error(
    `zelmwhatsnew: cannot load the shared library ${FILE_NAME} (put it beside the package, ` +
      `or set ZELMWHATSNEW_LIBRARY to its path):\n  ${tried.join('\n  ')}`,
  );
}

const opened = open();
/** The path (or, from the system's search, the name) the library was loaded from. */
export const libraryPath = opened.path;
const lib = opened.library;

export const GetFn = koffi.proto(
  'int zwn_store_get_fn(void *context, void *key, size_t key_length, void *value, void *value_length)',
);
export const SetFn = koffi.proto(
  'int zwn_store_set_fn(void *context, void *key, size_t key_length, void *value, size_t value_length)',
);
export const Store = koffi.struct('zwn_store', {
  get: koffi.pointer(GetFn),
  set: koffi.pointer(SetFn),
  context: 'void *',
});
export const Translation = koffi.struct('zwn_translation', {
  key: 'const void *',
  key_length: 'size_t',
  text: 'const void *',
  text_length: 'size_t',
});
export const RunColumns = koffi.struct('zwn_run_columns', {
  count: 'size_t',
  style: 'const void *',
  role: 'const void *',
  flags: 'const void *',
  start: 'const void *',
  length: 'const void *',
  target_offset: 'const void *',
  target_length: 'const void *',
  item_key_offset: 'const void *',
  item_key_length: 'const void *',
  item: 'const void *',
});
export const LoadReport = koffi.struct('zwn_load_report', {
  size: 'uint32_t',
  header_row: 'uint32_t',
  utf16_byte_order_mark: 'uint32_t',
  resource_found: 'uint32_t',
  bytes_read: 'uint64_t',
  rows_read: 'uint64_t',
  changes_since_rows: 'uint64_t',
  change_rows_kept: 'uint64_t',
  skipped_blank: 'uint64_t',
  skipped_field_count: 'uint64_t',
  skipped_empty_grouping_id: 'uint64_t',
  skipped_read_as_header: 'uint64_t',
  skipped_no_item: 'uint64_t',
  invalid_utf8_bytes: 'uint64_t',
  control_character_bytes: 'uint64_t',
});
// zwn_run in the machine's own layout, as the C compiler lays it out.
export const Run = koffi.struct('zwn_run', {
  style: 'int32_t',
  start: 'size_t',
  length: 'size_t',
  target: 'const void *',
  target_length: 'size_t',
  item_key: 'const void *',
  item_key_length: 'size_t',
});

const PROTOTYPES = [
  'const char *zwn_version_string(void)',
  'const char *zwn_last_error(void)',
  'const void *zwn_text_data(void *text, _Out_ size_t *length)',
  'void zwn_text_free(void *text)',
  'int zwn_config_set_client_version(const void *version, size_t length)',
  'int zwn_config_set_client_build_number(const void *build, size_t length)',
  'int zwn_config_set_client_platform(const void *platform, size_t length)',
  'int zwn_config_set_internal_features_allowed(int allowed)',
  'int zwn_config_set_usage_logging(int logging)',
  'int zwn_config_set_terminating(int terminating)',
  'int zwn_config_register_beta_feature(const void *key, size_t key_length, ' +
    'const void *issue_key, size_t issue_key_length, const void *name, size_t name_length, ' +
    'const void *description, size_t description_length, int visibility, int stage, ' +
    'int enabled, int available)',
  'int zwn_config_set_feature_enabled(const void *key, size_t length, int enabled)',
  'int zwn_config_set_feature_available(const void *key, size_t length, int available)',
  'int zwn_config_clear_beta_features(void)',
  'int zwn_config_set_entry(const void *key, size_t key_length, const void *value, size_t value_length)',
  'int zwn_config_get_entry(const void *key, size_t key_length, _Out_ void **value)',
  'int zwn_config_set_translations(const zwn_translation *translations, size_t count)',
  'int zwn_config_reset(void)',
  'int zwn_memory_store_new(_Out_ void **store)',
  'void zwn_memory_store_free(void *store)',
  'int zwn_memory_store_as_store(void *store, void *callbacks)',
  'int zwn_memory_store_set(void *store, const void *key, size_t key_length, const void *value, size_t value_length)',
  'int zwn_memory_store_get(void *store, const void *key, size_t key_length, _Out_ void **value, _Out_ size_t *length)',
  'size_t zwn_memory_store_count(void *store)',
  'int zwn_memory_store_entry(void *store, size_t index, _Out_ void **key, _Out_ size_t *key_length, ' +
    '_Out_ void **value, _Out_ size_t *value_length)',
  'int zwn_memory_store_clear(void *store)',
  'int zwn_list_load_with(const void *text, size_t length, const void *store, unsigned int options, _Out_ void **list)',
  'int zwn_list_load_file_with(const void *path, size_t length, const void *store, unsigned int options, _Out_ void **list)',
  'void zwn_list_free(void *list)',
  'int zwn_list_commit(void *list)',
  'int zwn_list_discard(void *list)',
  'int zwn_list_has_held_writes(void *list)',
  'int zwn_list_load_report(void *list, _Inout_ zwn_load_report *report)',
  'int zwn_list_refresh(void *list)',
  'int zwn_list_is_anything_new(void *list, unsigned int flags, _Out_ int *answer)',
  'int zwn_list_is_anything_needing_rating(void *list, _Out_ int *answer)',
  'int zwn_list_mark_rated(void *list, const void *key, size_t key_length)',
  'int zwn_list_display(void *list, unsigned int flags, const void *separator, size_t separator_length, _Out_ void **display)',
  'void zwn_display_free(void *display)',
  'int zwn_display_text_utf16(void *display, _Out_ void **text, _Out_ size_t *length)',
  'int zwn_display_runs(void *display, int unit, _Out_ void **runs, _Out_ size_t *count)',
  'int zwn_display_run_columns(void *display, int unit, _Out_ zwn_run_columns *columns)',
  'int zwn_display_strings(void *display, _Out_ void **strings, _Out_ size_t *size)',
  'size_t zwn_display_item_count(void *display)',
  'int zwn_display_item(void *display, size_t index, int field, _Out_ void **value, _Out_ size_t *length)',
  'int zwn_display_item_span(void *display, size_t index, int unit, _Out_ size_t *start, _Out_ size_t *length)',
  'int zwn_validate_file(const void *path, size_t length, _Out_ void **line)',
  'int zwn_font_size(int font, _Out_ float *size)',
  'int zwn_tab_width(void)',
  'int zwn_right_margin(void)',
];

/** The C interface's functions by name. */
export const native = {};
for (const prototype of PROTOTYPES) {
  const fn = lib.func(prototype);
  native[fn.info.name] = fn;
}

export { koffi };
