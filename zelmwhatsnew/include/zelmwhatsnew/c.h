/* The C interface of zelmwhatsnew: the What's New panel for hosts written in
 * any language that can call C.
 *
 * Stability: stable. Within one major version (the SONAME of the shared
 * library, libzelmwhatsnew.so.1), every call, type and value here keeps its
 * meaning and its binary interface; a minor version may add calls and enum
 * values, never change or remove one. The exported zwn_ symbols are checked
 * against a committed ABI baseline.
 *
 * Conventions.
 * - Handles (zwn_list, zwn_display, zwn_memory_store, zwn_text) are opaque,
 *   made by a call that stores the new handle through its last argument and
 *   freed by the matching _free call. Every _free call accepts NULL.
 * - Every call that can fail returns a zwn_status: ZWN_OK (0), or a failure
 *   that leaves the output arguments holding NULL, 0 or an empty value (as
 *   each call says). Each such call also leaves a message for the calling
 *   thread, which zwn_last_error() returns: an empty text after ZWN_OK, a
 *   sentence saying what failed otherwise. No C++ exception ever leaves the
 *   library; running out of memory is ZWN_ERROR_NO_MEMORY.
 * - Strings in are UTF-8 as a pointer and a length in bytes, need not end
 *   with a NUL and may hold one (all but a beta feature's registry key, see
 *   zwn_config_register_beta_feature, and a path, which names a file); they
 *   are copied before the call returns.
 *   A NULL pointer is accepted with length 0 (the empty text). Bytes that are
 *   not UTF-8 become U+FFFD where the library converts text to UTF-16.
 * - Strings out are owned by the handle that gave them and stay valid until
 *   it is freed, unless the call says otherwise. Each is also followed by a
 *   NUL, so that it can be used as a C string when it holds none.
 *
 * Threads. The library starts no thread of its own (reading a file uses
 * the core library's workers while the calling thread waits) and calls the
 * store's callbacks on the thread that called it. A handle is used by one
 * thread at a time; different handles may be used on different threads at
 * once, except that a list and its store (a zwn_memory_store or the host's
 * callbacks) go together. The configuration calls change process-wide state:
 * see there.
 */
#ifndef ZELMWHATSNEW_C_H
#define ZELMWHATSNEW_C_H

#include <stddef.h>
#include <stdint.h>

#include "zelmwhatsnew/Export.h"

#define ZWN_API ZELMWHATSNEW_EXPORT

/* The enums are int. In C++ they say so, which makes every int that a C
 * caller passes a value of the enum's type (C++ otherwise limits an enum to
 * the bits of its enumerators). */
#ifdef __cplusplus
#define ZWN_INT : int
#else
#define ZWN_INT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Version ------------------------------------------------------------ */

#define ZWN_VERSION_MAJOR 1
#define ZWN_VERSION_MINOR 0
#define ZWN_VERSION_PATCH 0
/* MAJOR * 10000 + MINOR * 100 + PATCH, such as 10000 for 1.0.0. */
#define ZWN_VERSION_NUMBER (ZWN_VERSION_MAJOR * 10000 + ZWN_VERSION_MINOR * 100 + ZWN_VERSION_PATCH)
#define ZWN_VERSION_STRING "1.0.0"

/* The version of the library that is loaded, which may be newer than the
 * header a host was built with (same major version). Any thread. */
ZWN_API int zwn_version_number(void);
ZWN_API const char* zwn_version_string(void);

/* ---- Status and messages ------------------------------------------------ */

typedef enum zwn_status ZWN_INT {
  ZWN_OK = 0,
  /* A NULL pointer where a value is needed, a NULL string with a length
   * above 0, a value outside its enum, an index past the end, display flags
   * outside 0x1F, a section key given to zwn_list_mark_rated, or run
   * columns of a display too large for them. */
  ZWN_ERROR_INVALID_ARGUMENT = 1,
  ZWN_ERROR_NO_MEMORY = 2,
  /* A key that names no item of the list, no registered beta feature or no
   * entry of the memory store. */
  ZWN_ERROR_NOT_FOUND = 3,
  /* A store callback returned something other than ZWN_OK and
   * ZWN_ERROR_NO_MEMORY. */
  ZWN_ERROR_STORE = 4,
  /* A file could not be read. */
  ZWN_ERROR_IO = 5,
  /* Any other failure of the library or of the platform libraries. */
  ZWN_ERROR_INTERNAL = 6
} zwn_status;

/* The message of the calling thread's last call that returned a status:
 * empty after ZWN_OK. Valid until the thread's next call of this interface;
 * never NULL. Always valid UTF-8: where a message quotes what the host gave
 * (a key, a path), each byte that is not part of a valid UTF-8 sequence,
 * each control character, the quote and the backslash appear escaped, as
 * \xNN (two upper-case hex digits), \" and \\. */
ZWN_API const char* zwn_last_error(void);

/* A short fixed description of a status, such as "not found"; "unknown
 * status" for other values. Any thread. */
ZWN_API const char* zwn_status_string(zwn_status status);

/* ---- Text handles --------------------------------------------------------- */

/* A UTF-8 text that a call hands over, such as the validation command's line.
 * The caller owns it and frees it with zwn_text_free; it depends on nothing
 * else and may go to another thread. */
typedef struct zwn_text zwn_text;

/* The text's bytes (followed by a NUL) and, when length is not NULL, their
 * number. Valid until the text is freed. */
ZWN_API const char* zwn_text_data(const zwn_text* text, size_t* length);
ZWN_API void zwn_text_free(zwn_text* text);

/* ---- Host configuration (process-wide) ----------------------------------- *
 * What the host tells the platform libraries that libzelmwhatsnew was built
 * with (the stand-ins of the source tree's platform/ folder, unless the host
 * built the library against libraries of its own that offer the same
 * configuration). Every value is process-wide, shared by all lists, and read
 * again at each use: a change reaches the next load, question or display,
 * except the client version and build number, which a list takes once, when
 * it is loaded. Each call may be made from any thread at any time, except the
 * beta feature calls zwn_config_register_beta_feature and
 * zwn_config_clear_beta_features: they change the registry that loads,
 * refreshes, questions and displays walk, so make them while no other
 * thread is inside a call of this interface. */

/* The running client: its version (such as "25.2"), build number ("45") and
 * platform name ("Windows"; a name that is empty or begins with "win" is
 * Windows, one that begins with "mac" is Mac, in any letter case, and on any
 * other platform the platform filter hides the changes for Windows or Mac
 * only). Defaults "1.0", "0" and "Windows". */
ZWN_API zwn_status zwn_config_set_client_version(const char* version, size_t length);
ZWN_API zwn_status zwn_config_set_client_build_number(const char* build, size_t length);
ZWN_API zwn_status zwn_config_set_client_platform(const char* platform, size_t length);

/* The user's internal-features right (default off), which shows the internal
 * sections, internal-only features, review notes and links; usage logging
 * (default on), without which and without the right no rating is asked; and
 * whether the application is shutting down (default no), which hides every
 * item. Each flag is 0 or not 0. */
ZWN_API zwn_status zwn_config_set_internal_features_allowed(int allowed);
ZWN_API zwn_status zwn_config_set_usage_logging(int logging);
ZWN_API zwn_status zwn_config_set_terminating(int terminating);

/* Where a beta feature is visible. The registry keeps any int value, as the
 * C++ interface does; the library reads 1 as hidden by default and every
 * other value as visible. */
typedef enum zwn_visibility ZWN_INT {
  ZWN_VISIBILITY_DEFAULT = 0,
  /* Hidden unless a change line of the feature unhides it. */
  ZWN_VISIBILITY_HIDDEN_BY_DEFAULT = 1
} zwn_visibility;

/* How far a beta feature has come. The registry keeps any int value, as the
 * C++ interface does; a feature in a stage other than these four is never
 * moved to the top as unlocked and gets no status label (but the label that
 * the internal-only override gives any stage but 0). */
typedef enum zwn_stage ZWN_INT {
  ZWN_STAGE_PUBLIC_BETA = 0,
  ZWN_STAGE_INTERNAL = 1,
  ZWN_STAGE_IN_DEVELOPMENT = 2,
  ZWN_STAGE_RELEASED = 3
} zwn_stage;

/* Adds a feature to the beta feature registry, or replaces the one with the
 * same key, switches included. key is the registry's own key of the feature
 * (as the display shows it after the name when the unlock codes switch is
 * on); issue_key the issue-tracker key that becomes the item's key, which the
 * What's New file's grouping IDs name; name and description what the panel
 * shows. enabled: the feature is switched on for this user; available: the
 * user may switch it on. visibility and stage may be any value (see the
 * enums above).
 *
 * The key may be empty: the library then treats the feature as the C++
 * interface does (an enabled feature under the empty key unlocks the
 * section items, whose feature key is empty). A key that holds a NUL is
 * refused with ZWN_ERROR_INVALID_ARGUMENT, the one string of this interface
 * that may not hold one: the library asks for a feature's switches by its
 * key up to the first NUL, so such a feature would read the switches of
 * another. The same holds for the key of the two calls below. */
ZWN_API zwn_status zwn_config_register_beta_feature(
    const char* key, size_t key_length, const char* issue_key, size_t issue_key_length,
    const char* name, size_t name_length, const char* description, size_t description_length,
    zwn_visibility visibility, zwn_stage stage, int enabled, int available);
/* The switches of a registered feature, by its registry key;
 * ZWN_ERROR_NOT_FOUND for a key that is not registered. */
ZWN_API zwn_status zwn_config_set_feature_enabled(const char* key, size_t length, int enabled);
ZWN_API zwn_status zwn_config_set_feature_available(const char* key, size_t length, int available);
/* Empties the registry. */
ZWN_API zwn_status zwn_config_clear_beta_features(void);

/* The core library's debug database: a process-wide map of text entries
 * that holds the library's settings and switches below and, for a list
 * loaded without a store, the persisted store. Safe from any thread. */
ZWN_API zwn_status zwn_config_set_entry(const char* key, size_t key_length, const char* value,
                                        size_t value_length);
/* The entry's value, or an empty text for a key without one. */
ZWN_API zwn_status zwn_config_get_entry(const char* key, size_t key_length, zwn_text** value);

/* Entries of the debug database that the library reads at every display. */
/* Issue links are BASE/browse/KEY; default "https://issues.example.com". */
#define ZWN_SETTING_ISSUE_LINK_BASE "zelmwhatsnew.issueLinkBase"
/* Commit links are BASE/commit/ID; default "https://source.example.com/zelm/app". */
#define ZWN_SETTING_COMMIT_LINK_BASE "zelmwhatsnew.commitLinkBase"
/* The link of the opted-out message; default "https://www.example.com/privacy". */
#define ZWN_SETTING_PRIVACY_PAGE_ADDRESS "zelmwhatsnew.privacyPageAddress"
/* Issue keys that begin with it, compared upper-cased, get issue links and
 * key texts; default "ZELM"; empty lets every key through. */
#define ZWN_SETTING_ISSUE_KEY_PREFIX "zelmwhatsnew.issueKeyPrefix"
/* Switches, on when their value is ZWN_SWITCH_ON, and only for a user with
 * the internal-features right: show features that are neither on nor
 * available, and show each feature's registry key after its name. */
#define ZWN_SWITCH_SHOW_ALL_OFF_FEATURES \
  "zelmappsupport.betafeature.SimulateShowingAllOffFeaturesInWhatsNew"
#define ZWN_SWITCH_SHOW_ALL_UNLOCK_CODES \
  "zelmappsupport.betafeature.SimulateShowingAllUnlockCodesInWhatsNew"
#define ZWN_SWITCH_ON "true"

/* One translation of the panel's texts: key is a template's key, such as
 * "zelmwhatsnew/Feature/Item/ViewMore/ViewMore", text its translation (which
 * may hold the same markup as the default texts, such as "#{endl}"). */
typedef struct zwn_translation {
  const char* key;
  size_t key_length;
  const char* text;
  size_t text_length;
} zwn_translation;

/* Replaces every translation by these count ones (count 0 removes them all
 * and the default texts show). translations may be NULL when count is 0. */
ZWN_API zwn_status zwn_config_set_translations(const zwn_translation* translations, size_t count);

/* Everything above back to its default: client "1.0", build "0", platform
 * "Windows", no right, logging on, not shutting down, an empty registry, an
 * empty debug database (the default store included) and no translations.
 * Not while another thread is inside a call of this interface. */
ZWN_API zwn_status zwn_config_reset(void);

/* ---- The store ------------------------------------------------------------ *
 * A list reads and writes the user's seen and rated state through a store:
 * three text entries, "WhatsNew.AllSeenItems", "WhatsNew.LastVersionSeenWhatsNew"
 * and "WhatsNew.AllVersionSeenWhatsNew". A host keeps them as they come and
 * hands them back in the next run. */

/* Reads the value of key (key_length bytes, followed by a NUL). *value and
 * *value_length come preset to NULL and 0, the empty text, which is also
 * what a missing key reads as; otherwise set them to the stored bytes, which
 * must stay valid until the callback is called again or the call of this
 * interface that made it returns, whichever comes first (the library copies
 * them at once). Return ZWN_OK, or ZWN_ERROR_NO_MEMORY when the store ran out
 * of memory, which the call in progress then returns; any other value fails
 * the call with ZWN_ERROR_STORE. */
typedef zwn_status (*zwn_store_get_fn)(void* context, const char* key, size_t key_length,
                                       const char** value, size_t* value_length);
/* Stores value (value_length bytes, followed by a NUL) under key, to be
 * handed back by the get callback exactly as given. Return as the get
 * callback does (see each call for what stands after a failed write). */
typedef zwn_status (*zwn_store_set_fn)(void* context, const char* key, size_t key_length,
                                       const char* value, size_t value_length);

/* A store, as the host gives it when it loads a list. The list copies this
 * struct and keeps calling the callbacks, with context, for its whole life:
 * whatever context points to must outlive the list. Callbacks must not call
 * this interface with the same list, and must not unwind through it (no C++
 * exception or longjmp out of a callback). */
typedef struct zwn_store {
  zwn_store_get_fn get;
  zwn_store_set_fn set;
  void* context;
} zwn_store;

/* A ready store in memory: a map of text entries ordered by key (bytes
 * compared as unsigned), which a host fills from its saved state before it
 * loads a list and reads out after a display to save it. The caller owns
 * it; it is not synchronized: use it on the thread that uses the lists
 * loaded with it, and free it after them. */
typedef struct zwn_memory_store zwn_memory_store;

ZWN_API zwn_status zwn_memory_store_new(zwn_memory_store** store);
ZWN_API void zwn_memory_store_free(zwn_memory_store* store);
/* The zwn_store through which a list reaches this memory store; the memory
 * store must outlive every list loaded with it. */
ZWN_API zwn_status zwn_memory_store_as_store(zwn_memory_store* store, zwn_store* callbacks);
ZWN_API zwn_status zwn_memory_store_set(zwn_memory_store* store, const char* key, size_t key_length,
                                        const char* value, size_t value_length);
/* The value of key, valid until the entry is set again, the store is
 * cleared or freed; ZWN_ERROR_NOT_FOUND, with *value NULL and *length 0,
 * for a key without an entry. length may be NULL. */
ZWN_API zwn_status zwn_memory_store_get(const zwn_memory_store* store, const char* key,
                                        size_t key_length, const char** value, size_t* length);
/* The number of entries, and entry index (0 to count - 1) in key order, each
 * string valid until the next change of the store. */
ZWN_API size_t zwn_memory_store_count(const zwn_memory_store* store);
ZWN_API zwn_status zwn_memory_store_entry(const zwn_memory_store* store, size_t index,
                                          const char** key, size_t* key_length, const char** value,
                                          size_t* value_length);
ZWN_API zwn_status zwn_memory_store_clear(zwn_memory_store* store);

/* ---- Lists ---------------------------------------------------------------- */

/* A loaded What's New list: its items in display order and the user's seen
 * and rated state, read from the store when it was loaded or last refreshed.
 * The caller owns it; it calls its store until it is freed. Use it from one
 * thread at a time, together with its store. */
typedef struct zwn_list zwn_list;

/* Loads a list from the bytes of a What's New file (UTF-8 CSV), reading the
 * store's three entries once. store NULL uses the debug database (above) as
 * the store; otherwise both callbacks must be set. Problems of the file are
 * no failure: rows that do not fit are skipped, and the internal view shows
 * review notes. Fails only for bad arguments, memory, or a get that fails. */
ZWN_API zwn_status zwn_list_load(const char* text, size_t length, const zwn_store* store,
                                 zwn_list** list);
/* The same, with the bytes of the file at path read through the core
 * library; ZWN_ERROR_IO when it cannot be read (the message gives the path
 * and the negated error number, such as -2 for a missing file). The path
 * must be UTF-8 without a NUL; one that is not fails with
 * ZWN_ERROR_INVALID_ARGUMENT. A
 * host whose file names are other bytes, such as a POSIX name that is not
 * UTF-8, reads the file itself and calls zwn_list_load. */
ZWN_API zwn_status zwn_list_load_file(const char* path, size_t path_length, const zwn_store* store,
                                      zwn_list** list);

/* Options of the two calls below, or-ed together. */
/* Hold the list's writes until zwn_list_commit (see below). */
#define ZWN_LOAD_HOLD_WRITES 0x01u

/* zwn_list_load and zwn_list_load_file with options (0 for none as they
 * have; bits outside the options fail with ZWN_ERROR_INVALID_ARGUMENT). */
ZWN_API zwn_status zwn_list_load_with(const char* text, size_t length, const zwn_store* store,
                                      unsigned int options, zwn_list** list);
ZWN_API zwn_status zwn_list_load_file_with(const char* path, size_t path_length,
                                           const zwn_store* store, unsigned int options,
                                           zwn_list** list);

/* Frees the list; the writes it still holds are dropped, the store is not
 * called. */
ZWN_API void zwn_list_free(zwn_list* list);

/* Writes held until the panel is on screen. A display writes the store's
 * three entries when it ends, before the host has shown anything, and a
 * rating writes the seen list. A list loaded with ZWN_LOAD_HOLD_WRITES keeps
 * those writes on the list instead: each get then answers from them before
 * the store, so the list reads its own writes back, and nothing reaches the
 * store until the host calls zwn_list_commit, once the panel is on screen.
 * A host that never showed the panel calls zwn_list_discard, or frees the
 * list: nothing of it is recorded. What is written, under which keys, is
 * what the list writes without the option; only when it reaches the store
 * changes.
 *
 *   zwn_list_load_with(text, length, &store, ZWN_LOAD_HOLD_WRITES, &list);
 *   zwn_list_display(list, flags, "", 0, &display);
 *   if (show_panel(display)) {
 *     if (zwn_list_commit(list) != ZWN_OK) log(zwn_last_error());  // still held
 *   } else {
 *     zwn_list_discard(list);
 *   }
 */

/* Hands the held writes to the store: one set call per key, in the order
 * the keys were first written, each with its last value. ZWN_OK when every
 * set succeeded, and nothing is held any more. When a set fails, its status
 * (ZWN_ERROR_STORE, or ZWN_ERROR_NO_MEMORY) with a message that names the
 * key: the sets before it stand in the store (they are written again, with
 * the same values, by the next commit) and every write stays held, so that
 * the host may commit again later or discard. ZWN_OK without a call when
 * nothing is held, and for a list that does not hold its writes. */
ZWN_API zwn_status zwn_list_commit(zwn_list* list);
/* Drops the held writes without calling the store, then reads the store's
 * three entries again as zwn_list_refresh does, so that what the dropped
 * displays recorded counts as never shown (and is not written by a later
 * display). Fails only as the refresh fails. */
ZWN_API zwn_status zwn_list_discard(zwn_list* list);
/* 1 when the list holds writes that no commit has handed over yet, else 0
 * (also for a list that does not hold its writes, and for NULL). */
ZWN_API int zwn_list_has_held_writes(const zwn_list* list);

/* What a load made of its What's New text: rows read, kept and skipped by
 * reason, and what in its bytes was no text. A host logs it, or refuses to
 * show a panel from a file that held no change row (change_rows_kept 0: a
 * binary file, a file saved without its header row, an empty one), which
 * would show the registry's features alone. The list itself is loaded the
 * same whatever the report says. Counts are rows as the loader reads them:
 * every line feed ends a row. */
typedef struct zwn_load_report {
  /* Set by the caller to sizeof(zwn_load_report) before the call. A later
   * version may add fields at the end; the library fills no more than size
   * bytes, so a host built with this header keeps working. */
  uint32_t size;
  /* 1 when the first row that qualifies (ten fields and a grouping ID, or a
   * Changes-Since row) is a header row. The loader takes that row as the
   * header whatever it holds; when it read as a change or Changes-Since row
   * it is lost (skipped_read_as_header) and this is 0, as it is when no row
   * qualifies. */
  uint32_t header_row;
  /* 1 when the text begins with a UTF-16 byte-order mark: a file saved as
   * UTF-16, which the loader reads as bytes. */
  uint32_t utf16_byte_order_mark;
  /* Always 1 through this interface: a file that cannot be read fails its
   * load with ZWN_ERROR_IO instead. */
  uint32_t resource_found;
  uint64_t bytes_read;
  uint64_t rows_read; /* without the empty row after a final line feed */
  uint64_t changes_since_rows;
  uint64_t change_rows_kept; /* change rows that became change lines of an item */
  /* Rows skipped, each counted once under the reason the loader skipped it;
   * rows_read is the header row (when one was taken), changes_since_rows,
   * change_rows_kept and these. */
  uint64_t skipped_blank;             /* no field holds more than blanks and tabs */
  uint64_t skipped_field_count;       /* not ten fields, and not a Changes-Since row */
  uint64_t skipped_empty_grouping_id; /* ten fields, an empty grouping ID */
  uint64_t skipped_read_as_header;    /* a change or Changes-Since row taken as the header */
  uint64_t skipped_no_item;           /* a change row that no item took */
  /* Bytes not part of a well-formed UTF-8 sequence (each shows as U+FFFD
   * where it reaches the panel), and bytes of C0 control characters other
   * than tab, line feed and carriage return, and of DEL (which reach the
   * panel as they are). */
  uint64_t invalid_utf8_bytes;
  uint64_t control_character_bytes;
} zwn_load_report;

/* Fills *report for the list's load (and its refreshes change nothing of
 * it). ZWN_ERROR_INVALID_ARGUMENT when report->size is below the size of
 * the first version of the struct, the one above. */
ZWN_API zwn_status zwn_list_load_report(const zwn_list* list, zwn_load_report* report);

/* Reads the store's three entries again. What a display recorded counts as
 * seen for the questions below only from the next refresh on, so a host
 * refreshes after a display before it asks IsAnythingNew again, say for a
 * badge. A failed get leaves the values read before it in place. */
ZWN_API zwn_status zwn_list_refresh(zwn_list* list);

/* Display flags, or-ed together. */
#define ZWN_FLAG_NEW_CHANGES_ONLY 0x01u
#define ZWN_FLAG_PLATFORM_FILTER 0x02u
#define ZWN_FLAG_RELEVANCE_FILTER 0x04u
#define ZWN_FLAG_SALIENCE_FILTER 0x08u
#define ZWN_FLAG_RATING_MODE 0x10u

/* Whether a display with these flags would show any item (*answer 1) or
 * none (0). Sees the seen state of the last refresh (loading counts as one)
 * and the ratings marked since. Calls no store callback. */
ZWN_API zwn_status zwn_list_is_anything_new(const zwn_list* list, unsigned int flags, int* answer);
/* zwn_list_is_anything_new for the rating panel with the relevance and
 * platform filters. */
ZWN_API zwn_status zwn_list_is_anything_needing_rating(const zwn_list* list, int* answer);

/* Records that the user rated the item of key, the item's key exactly as the
 * registry's issue key gives it (as a display's items and runs give it), and
 * writes "WhatsNew.AllSeenItems". ZWN_ERROR_NOT_FOUND for a key that names
 * no item, ZWN_ERROR_INVALID_ARGUMENT for a section ("MISC", "BUGFIX",
 * "INTERNAL", "UNREVIEWED" in any letter case), which is never rated; neither
 * writes anything. When the set fails (ZWN_ERROR_STORE) the list counts the
 * item as rated and the store does not. */
ZWN_API zwn_status zwn_list_mark_rated(zwn_list* list, const char* key, size_t key_length);

/* The result of a display: the text, its styled runs and the shown items. The
 * caller owns it; it holds copies of all it gives, so it may outlive its list
 * and be used on another thread than the list, one thread at a time. */
typedef struct zwn_display zwn_display;

/* Renders the panel for the flags, records what it showed and writes the
 * store's three entries at the end. separator: a text put after each shown
 * item (empty for none). When a set fails (ZWN_ERROR_STORE), *display is
 * NULL; the writes before it stand, and the list has recorded what the
 * display showed. */
ZWN_API zwn_status zwn_list_display(zwn_list* list, unsigned int flags, const char* separator,
                                    size_t separator_length, zwn_display** display);
ZWN_API void zwn_display_free(zwn_display* display);

/* The display text in UTF-8 and in UTF-16 (native byte order), with their
 * lengths in bytes and in 16-bit units. A description line begins with two
 * U+FEFF (ZERO WIDTH NO-BREAK SPACE), which a view draws as nothing: each
 * is 3 bytes of UTF-8 and 1 unit of UTF-16, and the runs count them. */
ZWN_API zwn_status zwn_display_text_utf8(zwn_display* display, const char** text, size_t* length);
ZWN_API zwn_status zwn_display_text_utf16(zwn_display* display, const uint16_t** text,
                                          size_t* length);

/* What a style covers. Values 8 and 12 are not used. */
typedef enum zwn_style ZWN_INT {
  ZWN_STYLE_ITEM_NAME = 0,               /* an item's name on its headline */
  ZWN_STYLE_ITEM_DESCRIPTION = 1,        /* an item's description */
  ZWN_STYLE_CHANGE_TEXT = 2,             /* a change line's marker, platform and message */
  ZWN_STYLE_MESSAGE = 3,                 /* the heading, the message when nothing is shown */
  ZWN_STYLE_ASIDE = 4,                   /* the beta key after a name, a change's version */
  ZWN_STYLE_COMMIT_LINK = 5,             /* a change-list ID; target: the commit page */
  ZWN_STYLE_LINK = 6,                    /* "View more", the privacy page; target: the address */
  ZWN_STYLE_ISSUE_LINK = 7,              /* an issue key; target: the issue page */
  ZWN_STYLE_STATUS_LABEL = 9,            /* a feature's status label, such as "UNLOCKED" */
  ZWN_STYLE_REVIEW_NOTE = 10,            /* a review note of the internal view */
  ZWN_STYLE_STATUS_LABEL_SECONDARY = 11, /* the same label, a second run over it */
  ZWN_STYLE_SEPARATOR = 13               /* the separator after an item */
} zwn_style;

/* The unit in which a run's start and length count. */
typedef enum zwn_unit ZWN_INT {
  ZWN_UNIT_UTF8 = 0,       /* bytes of the UTF-8 text, as the C++ interface counts */
  ZWN_UNIT_UTF16 = 1,      /* 16-bit units of the UTF-16 text */
  ZWN_UNIT_CODE_POINTS = 2 /* characters (code points): indices of a Python str */
} zwn_unit;

/* One styled run of the display text. Runs of different styles may overlap
 * and the same text may carry several.
 *
 * Layout, kept within the major version: the seven fields in this order,
 * int32_t style, size_t start, size_t length, const char* target, size_t
 * target_length, const char* item_key, size_t item_key_length, each at the
 * alignment the platform's C ABI gives it and nothing else in between. On
 * 64-bit systems (LP64 and LLP64) that is 56 bytes with the fields at
 * offsets 0, 8, 16, 24, 32, 40 and 48 (4 bytes of padding after style); on
 * 32-bit ones 28 bytes at 0, 4, 8, 12, 16, 20 and 24. A binding that reads
 * the array as raw bytes may rely on it; zwn_display_run_columns gives the
 * same runs as arrays of fixed-width integers instead. */
typedef struct zwn_run {
  int32_t style; /* a zwn_style */
  size_t start;  /* in the unit asked for */
  size_t length; /* may be 0, as for the platform text of a change without one */
  /* The address of a link style, else "". */
  const char* target;
  size_t target_length;
  /* The key of the shown item whose span (zwn_display_item_span) holds the
   * run, else "": the heading, the separator after an item and the message
   * when nothing is shown belong to no item. */
  const char* item_key;
  size_t item_key_length;
} zwn_run;

/* The runs, in the unit asked for, sorted by start; runs with the same start
 * by style, then in the order the display recorded them. The display records
 * the runs of each style in text order, so the runs of one style, taken in
 * the array's order, are in the order the display recorded them, which is
 * the order of their list in the C++ interface's style map: a host that
 * groups the runs by style gets each group in that order. The same holds in
 * every unit, and for zwn_display_run_columns. The array and its strings
 * stay valid until the display is freed; asking again for the same unit
 * gives the same array. */
ZWN_API zwn_status zwn_display_runs(zwn_display* display, zwn_unit unit, const zwn_run** runs,
                                    size_t* count);

/* What part of the panel a run belongs to, whatever its style: the heading,
 * the message when nothing is shown, and the pieces of an item's block, read
 * from where the display put each item and change line (the heading and the
 * nothing-new message share a style; the version after a change line is of
 * the change line, the unlock code after a name of the headline).
 * Stable: within the major version each value keeps its meaning; a minor
 * version may add values, which a host reads as ZWN_ROLE_UNKNOWN. */
typedef enum zwn_role ZWN_INT {
  ZWN_ROLE_UNKNOWN = 0,      /* a part this header does not name */
  ZWN_ROLE_HEADING = 1,      /* the heading over the items */
  ZWN_ROLE_NOTHING_NEW = 2,  /* the message when no item is shown */
  ZWN_ROLE_ITEM_NAME = 3,    /* an item's headline: its name and what follows it */
  ZWN_ROLE_STATUS_LABEL = 4, /* a feature's status label on the headline */
  ZWN_ROLE_DESCRIPTION = 5,  /* an item's description line */
  ZWN_ROLE_CHANGE_LINE = 6,  /* a change line: marker, platform, message, version */
  ZWN_ROLE_LINK = 7,         /* a link: view more, issue and commit links, privacy page */
  ZWN_ROLE_ANNOTATION = 8,   /* a review note of the internal view */
  ZWN_ROLE_SEPARATOR = 9     /* the separator after an item */
} zwn_role;

/* Flags of a run, or-ed together. */
/* The run's target is an absolute URI of RFC 3986 with a host, without
 * blanks or bad percent escapes (checked with liburiparser), so a host's URL
 * type takes it as it stands. The library links what its own rule says,
 * this flag or not: a host checks it before it hands a target to its URL
 * type. */
#define ZWN_RUN_TARGET_IS_URL 0x01u

/* The runs of a display in one unit as parallel arrays, one value per run in
 * each, for bindings that read each array in one go: run i is style[i],
 * start[i], and so on. The runs and their order are those of
 * zwn_display_runs for the unit. Targets and item keys are given by their
 * offset and length in bytes in the block of zwn_display_strings (offset and
 * length 0 for none); item is the index of the shown item whose span holds
 * the run (as zwn_display_item counts them), -1 for none. Every array is
 * valid until the display is freed and is NULL when count is 0; asking
 * again for the same unit gives the same arrays. */
typedef struct zwn_run_columns {
  size_t count;
  const int32_t* style;  /* a zwn_style */
  const int32_t* role;   /* a zwn_role */
  const uint32_t* flags; /* ZWN_RUN_ flags */
  const uint32_t* start; /* in the unit asked for */
  const uint32_t* length;
  const uint32_t* target_offset;
  const uint32_t* target_length;
  const uint32_t* item_key_offset;
  const uint32_t* item_key_length;
  const int32_t* item;
} zwn_run_columns;

/* Fills *columns for the unit; on failure every field is 0 or NULL. The
 * values are 32-bit: a display whose text or strings block passes 4 GiB - 1
 * in the unit fails with ZWN_ERROR_INVALID_ARGUMENT (zwn_display_runs still
 * gives its runs). */
ZWN_API zwn_status zwn_display_run_columns(zwn_display* display, zwn_unit unit,
                                           zwn_run_columns* columns);

/* One block that holds every target and item key of the runs (of every
 * unit), for bindings that copy a display's results: copied once, each
 * string is found at its pointer's distance from the block's start. The
 * block is valid until the display is freed. */
ZWN_API zwn_status zwn_display_strings(zwn_display* display, const char** strings, size_t* size);

/* The items the display showed, in their order in the text. */
ZWN_API size_t zwn_display_item_count(const zwn_display* display);

/* What a display gives of each shown item, in UTF-8. */
typedef enum zwn_item_field ZWN_INT {
  ZWN_ITEM_KEY = 0,            /* the key for zwn_list_mark_rated */
  ZWN_ITEM_BETA_KEY = 1,       /* the registry key of its feature; "" for a section */
  ZWN_ITEM_NAME = 2,           /* its name as the panel shows it (translated) */
  ZWN_ITEM_DESCRIPTION = 3,    /* its description as the panel shows it; "" when the
                                  rating panel hides it */
  ZWN_ITEM_RATING_QUESTION = 4 /* in the rating panel, the question the file asks,
                                  "" for the panel's own; else "" */
} zwn_item_field;

/* A field of shown item index (0 to count - 1). */
ZWN_API zwn_status zwn_display_item(const zwn_display* display, size_t index, zwn_item_field field,
                                    const char** value, size_t* length);

/* Where shown item index stands in the text, in the unit asked for: from
 * the first character of its headline through the end of its last line
 * (headline, description or last change line), without the line break that
 * ends it; the separator and the blank line after the item lie outside. */
ZWN_API zwn_status zwn_display_item_span(zwn_display* display, size_t index, zwn_unit unit,
                                         size_t* start, size_t* length);

/* ---- The validation command ------------------------------------------------ */

/* Runs the console command "ValidateWhatsNew" on the file at path (UTF-8
 * without a NUL, else ZWN_ERROR_INVALID_ARGUMENT)
 * and gives its line without the line end: "Reading What's New file at
 * "FULL PATH" finished", or "Failed to read What's New file at "FULL PATH"
 * with result: N" with the negated error number; an empty line when the
 * parse itself failed (the core library logs why). The file is read, never
 * written, and the store is not touched. The first call runs the core
 * library's initializer pass for the application context, which registers
 * the command. */
ZWN_API zwn_status zwn_validate_file(const char* path, size_t path_length, zwn_text** line);

/* ---- Layout constants for the host's view ---------------------------------- *
 * Font sizes and the right margin in device-independent pixels; the tab width
 * in widths of a space of the normal font. The library applies none of them. */

typedef enum zwn_font ZWN_INT {
  ZWN_FONT_TITLE = 0,        /* 28 */
  ZWN_FONT_HEADER = 1,       /* 18 */
  ZWN_FONT_BUTTONS = 2,      /* 20 */
  ZWN_FONT_NORMAL = 3,       /* 18 */
  ZWN_FONT_NORMAL_SMALL = 4, /* 16 */
  ZWN_FONT_HOT_SPOT = 5,     /* 16 */
  ZWN_FONT_HOT_SPOT_COPY = 6 /* 16 */
} zwn_font;

ZWN_API zwn_status zwn_font_size(zwn_font font, float* size);
/* 6 and 26. Any thread. */
ZWN_API int zwn_tab_width(void);
ZWN_API int zwn_right_margin(void);

#ifdef __cplusplus
}
#endif

#endif /* ZELMWHATSNEW_C_H */
