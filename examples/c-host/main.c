/* A host of zelmwhatsnew written in C99, against the C interface alone. It
 * configures the host, loads a What's New file, shows the panel with item
 * names in brackets and each link followed by its target in angle brackets,
 * and keeps the user's seen state in a file, so that a second run shows
 * nothing new.
 *
 *   whatsnew_c_host WhatsNew.csv STATE-FILE
 *
 * Build it with pkg-config:
 *   cc -std=c99 main.c $(pkg-config --cflags --libs zelmwhatsnew) -o whatsnew_c_host
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zelmwhatsnew/c.h"

/* Ends the program with the library's message when a call fails. */
static void check(zwn_status status, const char* call) {
  if (status != ZWN_OK) {
    fprintf(stderr, "whatsnew_c_host: %s: %s (%s)\n", call, zwn_last_error(),
            zwn_status_string(status));
    exit(1);
  }
}

static zwn_status set_text(zwn_status (*setter)(const char*, size_t), const char* text) {
  return setter(text, strlen(text));
}

static void add_feature(const char* key, const char* issue_key, const char* name,
                        const char* description, int enabled) {
  check(zwn_config_register_beta_feature(key, strlen(key), issue_key, strlen(issue_key), name,
                                         strlen(name), description, strlen(description),
                                         ZWN_VISIBILITY_DEFAULT, ZWN_STAGE_PUBLIC_BETA, enabled,
                                         1),
        "zwn_config_register_beta_feature");
}

/* What a real host takes from its build information and its beta feature
 * service: the client, three features and the user's rights. */
static void configure_host(void) {
  check(set_text(zwn_config_set_client_version, "25.2"), "zwn_config_set_client_version");
  check(set_text(zwn_config_set_client_build_number, "45"), "zwn_config_set_client_build_number");
  check(set_text(zwn_config_set_client_platform, "Windows"), "zwn_config_set_client_platform");
  add_feature("AutoTagging", "ZELM-2101", "Smart auto-tagging",
              "Photos are tagged as you import them.", 1);
  add_feature("PanelLayouts", "ZELM-2550", "Flexible panel layouts",
              "Arrange the panels your way.", 1);
  add_feature("CloudSync", "ZELM-2210", "Cloud library sync", "One library on all your devices.",
              0);
  check(zwn_config_set_internal_features_allowed(0), "zwn_config_set_internal_features_allowed");
}

/* The state file holds one entry a line, KEY TAB VALUE: the library's three
 * entries are texts of one line without tabs. A missing file is an empty
 * state. */
static void load_state(const char* path, zwn_memory_store* store) {
  char line[1 << 16];
  FILE* file = fopen(path, "r");
  if (file == NULL) return;
  while (fgets(line, sizeof line, file) != NULL) {
    char* tab = strchr(line, '\t');
    size_t length = strcspn(line, "\n");
    if (tab == NULL || (size_t)(tab - line) > length) continue;
    check(zwn_memory_store_set(store, line, (size_t)(tab - line), tab + 1,
                               length - (size_t)(tab + 1 - line)),
          "zwn_memory_store_set");
  }
  fclose(file);
}

static void save_state(const char* path, const zwn_memory_store* store) {
  size_t i;
  FILE* file = fopen(path, "w");
  if (file == NULL) {
    perror(path);
    exit(1);
  }
  for (i = 0; i < zwn_memory_store_count(store); ++i) {
    const char* key;
    const char* value;
    size_t key_length;
    size_t value_length;
    check(zwn_memory_store_entry(store, i, &key, &key_length, &value, &value_length),
          "zwn_memory_store_entry");
    fprintf(file, "%.*s\t%.*s\n", (int)key_length, key, (int)value_length, value);
  }
  if (fclose(file) != 0) {
    perror(path);
    exit(1);
  }
}

/* Text to insert at a byte offset of the display text: before, the text
 * and after. At one offset, closing marks (rank 0) go before opening ones
 * (rank 1), and marks of one rank stay in the order they were made. */
typedef struct mark {
  size_t offset;
  int rank;
  size_t order;
  const char* before;
  const char* text;
  size_t length;
  const char* after;
} mark;

static int compare_marks(const void* a, const void* b) {
  const mark* x = (const mark*)a;
  const mark* y = (const mark*)b;
  if (x->offset != y->offset) return x->offset < y->offset ? -1 : 1;
  if (x->rank != y->rank) return x->rank - y->rank;
  return x->order < y->order ? -1 : x->order > y->order;
}

static void add_mark(mark* marks, size_t* count, size_t offset, int rank, const char* before,
                     const char* text, size_t length, const char* after) {
  mark* m = &marks[*count];
  m->offset = offset;
  m->rank = rank;
  m->order = (*count)++;
  m->before = before;
  m->text = text;
  m->length = length;
  m->after = after;
}

/* Prints the display text with the runs applied. A C host counts in UTF-8
 * bytes, the unit of the text it prints. */
static void print_panel(zwn_display* display) {
  const char* text;
  size_t length;
  const zwn_run* runs;
  size_t count;
  size_t i;
  size_t marks = 0;
  size_t printed = 0;
  mark* list;

  check(zwn_display_text_utf8(display, &text, &length), "zwn_display_text_utf8");
  check(zwn_display_runs(display, ZWN_UNIT_UTF8, &runs, &count), "zwn_display_runs");
  list = (mark*)malloc((2 * count + 1) * sizeof *list);
  if (list == NULL) exit(1);
  for (i = 0; i < count; ++i) {
    const zwn_run* run = &runs[i];
    const size_t end = run->start + run->length;
    if (run->length == 0) continue;
    if (run->style == ZWN_STYLE_ITEM_NAME) {
      add_mark(list, &marks, run->start, 1, "[", "", 0, "");
      add_mark(list, &marks, end, 0, "]", "", 0, "");
    } else if (run->target_length > 0) {
      add_mark(list, &marks, end, 0, " <", run->target, run->target_length, ">");
    }
  }
  qsort(list, marks, sizeof *list, compare_marks);
  for (i = 0; i < marks; ++i) {
    fwrite(text + printed, 1, list[i].offset - printed, stdout);
    printed = list[i].offset;
    fputs(list[i].before, stdout);
    fwrite(list[i].text, 1, list[i].length, stdout);
    fputs(list[i].after, stdout);
  }
  fwrite(text + printed, 1, length - printed, stdout);
  free(list);
}

int main(int argc, char** argv) {
  const unsigned flags = ZWN_FLAG_NEW_CHANGES_ONLY | ZWN_FLAG_PLATFORM_FILTER;
  zwn_memory_store* state;
  zwn_store store;
  zwn_list* list;
  zwn_display* display;
  int anything_new;

  if (argc != 3) {
    fprintf(stderr, "usage: whatsnew_c_host WHATSNEW.csv STATE-FILE\n");
    return 2;
  }
  configure_host();

  check(zwn_memory_store_new(&state), "zwn_memory_store_new");
  load_state(argv[2], state);
  check(zwn_memory_store_as_store(state, &store), "zwn_memory_store_as_store");

  /* The list holds what a display writes until the panel is on screen. */
  check(zwn_list_load_file_with(argv[1], strlen(argv[1]), &store, ZWN_LOAD_HOLD_WRITES, &list),
        "zwn_list_load_file_with");
  check(zwn_list_is_anything_new(list, flags, &anything_new), "zwn_list_is_anything_new");
  printf("Anything new: %s\n", anything_new ? "yes" : "no");

  check(zwn_list_display(list, flags, "", 0, &display), "zwn_list_display");
  print_panel(display);
  zwn_display_free(display);
  /* Shown: now what it showed is recorded, in one save. */
  check(zwn_list_commit(list), "zwn_list_commit");

  /* What the display showed counts as seen from the next refresh on: a
   * badge asks again after one. */
  check(zwn_list_refresh(list), "zwn_list_refresh");
  check(zwn_list_is_anything_new(list, flags, &anything_new), "zwn_list_is_anything_new");
  printf("Anything new after the display: %s\n", anything_new ? "yes" : "no");
  zwn_list_free(list);
  save_state(argv[2], state);
  zwn_memory_store_free(state);
  return 0;
}
