// Lists of the C interface: loading, refreshing, the questions, rating, and
// the validation command.
#include "capi/CApiList.h"

#include <utf8.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "capi/CApiCore.h"
#include "capi/CApiStore.h"
#include "zelmcore/DebugDatabase.h"
#include "zelmcore/File.h"
#include "zelmcore/Futures.h"
#include "zelmcore/Module.h"

namespace zelmwhatsnew::capi {

namespace {

// FlagsOf refuses any bit outside this mask, so a new display flag must be added here as well as
// to the assertions below and to the message in FlagsOf.
constexpr unsigned int kAllFlags = kFlagNewChangesOnly | kFlagPlatformFilter |
                                   kFlagRelevanceFilter | kFlagSalienceFilter | kFlagRatingMode;

// A host's display flags reach the C++ interface bit for bit (FlagsOf), so
// each C flag is the C++ flag of the same name.
static_assert(ZWN_FLAG_NEW_CHANGES_ONLY == kFlagNewChangesOnly);
static_assert(ZWN_FLAG_PLATFORM_FILTER == kFlagPlatformFilter);
static_assert(ZWN_FLAG_RELEVANCE_FILTER == kFlagRelevanceFilter);
static_assert(ZWN_FLAG_SALIENCE_FILTER == kFlagSalienceFilter);
static_assert(ZWN_FLAG_RATING_MODE == kFlagRatingMode);

// The bytes of the file, read through the core library, which never waits
// for another process (a FIFO fails at once).
UTF8String ReadWhatsNewFile(std::string_view path) {
  const zelm::File file(zelm::UTF8to16(path), zelm::kStorageTypeLocal);
  // ReadFileToRecycledMemory only hands back a future, so the wait below must end before the error
  // or the bytes can be looked at.
  const zelm::Future<zelm::RecycledMemory> read = zelm::ReadFileToRecycledMemory(file);
  // Reading a local file ends; the deadline is the validation command's.
  zelm::WaitForUntypedUntil(read, std::chrono::steady_clock::now() + std::chrono::hours(24), true);
  // The wait returns at its deadline even if the read has not ended, so readiness is checked
  // before GetError and Get.
  if (!read.IsReady()) Fail(ZWN_ERROR_IO, "reading " + Quoted(path) + " did not end");
  if (const std::exception_ptr error = read.GetError()) {
    // An exception_ptr shows its message only when rethrown and caught. A thrown object that is
    // not a std::exception has no what(), so the text falls back to naming the path.
    std::string message;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& failure) {
      message = failure.what();
    } catch (...) {
      message = "cannot read " + Quoted(path);
    }
    Fail(ZWN_ERROR_IO,
         message + " (result " + std::to_string(zelm::ExtractResultFromException(error)) + ")");
  }
  const zelm::RecycledMemory& bytes = read.Get();
  // The bytes belong to the future, which ends with this function, so they are copied into the
  // string with their explicit length; a NUL inside the file does not cut the text short.
  return UTF8String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

// Returns a view of the caller's own bytes, so the result may be used only while that argument
// lives. The NUL check cannot be left to the UTF-8 check, because a NUL is valid UTF-8.
std::string_view PathOf(const char* path, std::size_t length) {
  const std::string_view name = InText(path, length, "path");
  if (name.empty()) Fail(ZWN_ERROR_INVALID_ARGUMENT, "the path is empty");
  // A NUL would end the name where the system reads it: another file.
  if (name.find('\0') != std::string_view::npos) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT, "the path " + Quoted(name) + " holds a NUL");
  }
  // The core library names files in UTF-16: other bytes would become
  // U+FFFD and name another file.
  if (!utf8::is_valid(name.begin(), name.end())) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT,
         "the path " + Quoted(name) + " is not UTF-8; read the file and load its bytes");
  }
  return name;
}

namespace {

constexpr unsigned int kAllLoadOptions = ZWN_LOAD_HOLD_WRITES;

// Builds a list in one of two shapes. Without ZWN_LOAD_HOLD_WRITES the list's functions call the
// store directly, and held and outcome stay null. With it, a PendingStore stands between the list
// and the store, and writes reach the store through the commit function. Options are checked
// first, so an unknown bit is reported even when the store is also wrong.
zwn_list* NewList(const UTF8String& text, const zwn_store* store, unsigned int options) {
  if ((options & ~kAllLoadOptions) != 0) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT,
         "load options " + std::to_string(options) + " hold bits other than ZWN_LOAD_HOLD_WRITES");
  }
  StoreFunctions functions = StoreFunctionsOf(store);
  if ((options & ZWN_LOAD_HOLD_WRITES) == 0) {
    // The null held pointer is how the commit, discard and held-writes calls recognise a list that
    // writes directly. The functions may be empty here, which leaves the choice of store to the
    // list.
    return new zwn_list{nullptr, nullptr,
                        FeatureListData(text, std::move(functions.get), std::move(functions.set))};
  }
  // StoreFunctionsOf gives both functions or neither, so testing get is enough. The commit
  // function below calls set itself, so here the fallback has to be spelled out rather than left
  // to the list.
  if (!functions.get) {
    // The debug database, which a list without a store of its own uses.
    functions.get = [](const UTF8String& key) {
      return zelm::DebugDatabase::Instance().GetEntry(key);
    };
    functions.set = [](const UTF8String& key, const UTF8String& value) {
      zelm::DebugDatabase::Instance().SetEntry(key, value);
    };
  }
  // The host's sets fail by throwing the call's failure; the held writes'
  // store catches it, and the commit reports its status from here.
  auto outcome = std::make_shared<zwn_commit_outcome>();
  // Runs later, from zwn_list_commit, so it captures set and a share of the outcome by value
  // instead of referring to locals. Writes go out in the order given and stop at the first
  // failure: if the second of three fails, the first has already reached the store and the third
  // has not. As all three stay held, the next commit sends the first again, so a host's set must
  // accept a repeated write.
  CommitFunction commit = [set = std::move(functions.set),
                           outcome](std::span<const PendingWrite> writes) {
    for (const PendingWrite& write : writes) {
      try {
        set(write.key, write.value);
      } catch (const Failure& failure) {
        *outcome = {failure.Status(), failure.what()};
        // Rethrown so that the held writes' store also sees the failure and keeps the writes;
        // returning normally would report them as stored.
        throw;
      } catch (const std::bad_alloc&) {
        *outcome = {ZWN_ERROR_NO_MEMORY, "out of memory"};
        throw;
      }
    }
    return true;
  };
  auto held = std::make_unique<PendingStore>(std::move(functions.get), std::move(commit));
  // Both functions must be taken before the return statement, where held is moved into the list
  // and becomes null. The move passes on the pointer only, so the PendingStore itself stays at the
  // same address.
  GetFunction get = held->Getter();
  SetFunction set = held->Setter();
  return new zwn_list{std::move(held), std::move(outcome),
                      FeatureListData(text, std::move(get), std::move(set))};
}

// What the validation command wrote, without the line end of its one line.
UTF8String LineOf(const UTF16String& written) {
  // Only line ends at the back are cut, in any mix: "a\r\n" becomes "a", while a break inside the
  // text stays. Text made of nothing but line ends becomes empty.
  std::u16string_view line(written.data(), written.size());
  while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.remove_suffix(1);
  return zelm::UTF16to8(line);
}

}  // namespace

Flags FlagsOf(unsigned int flags) {
  if ((flags & ~kAllFlags) != 0) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT,
         "display flags " + std::to_string(flags) + " hold bits other than the five flags (0x1F)");
  }
  // The cast to a byte loses nothing, since the check above lets through no value over 0x1F; 0x20,
  // for example, has already failed.
  return Flags(static_cast<unsigned char>(flags));
}

}  // namespace zelmwhatsnew::capi

namespace capi = zelmwhatsnew::capi;

extern "C" {

zwn_status zwn_list_load_with(const char* text, std::size_t length, const zwn_store* store,
                              unsigned int options, zwn_list** list) {
  return capi::Guarded([&] {
    // The output is checked before any loading, so a bad list argument costs no work and cannot
    // strand a finished list.
    zwn_list*& out = capi::OutHandle(list, "list");
    out = capi::NewList(capi::InUTF8(text, length, "text"), store, options);
  });
}

zwn_status zwn_list_load_file_with(const char* path, std::size_t path_length,
                                   const zwn_store* store, unsigned int options, zwn_list** list) {
  return capi::Guarded([&] {
    zwn_list*& out = capi::OutHandle(list, "list");
    // The path is checked and the file read before NewList sees the options or the store, so an
    // unreadable file is reported ahead of a bad option bit.
    out = capi::NewList(capi::ReadWhatsNewFile(capi::PathOf(path, path_length)), store, options);
  });
}

zwn_status zwn_list_load(const char* text, std::size_t length, const zwn_store* store,
                         zwn_list** list) {
  return zwn_list_load_with(text, length, store, 0, list);
}

zwn_status zwn_list_load_file(const char* path, std::size_t path_length, const zwn_store* store,
                              zwn_list** list) {
  return zwn_list_load_file_with(path, path_length, store, 0, list);
}

zwn_status zwn_list_commit(zwn_list* list) {
  return capi::Guarded([&] {
    zwn_list& target = capi::Required(list, "list");
    // A list that writes directly has nothing to commit, so the call succeeds. For the others the
    // outcome is reset next, or a failure from an earlier commit would be reported again.
    if (!target.held) return;
    *target.outcome = {};
    if (!target.held->Commit()) {
      const zwn_commit_outcome outcome = *target.outcome;
      // A status recorded by the commit function is passed on with its message, so a host's lack
      // of memory stays ZWN_ERROR_NO_MEMORY. If nothing was recorded, the failure becomes
      // ZWN_ERROR_STORE with the held store's own last error.
      capi::Fail(outcome.status != ZWN_OK ? outcome.status : ZWN_ERROR_STORE,
                 "the commit failed, every write is still held: " +
                     (outcome.status != ZWN_OK ? outcome.message : target.held->LastError()));
    }
  });
}

zwn_status zwn_list_discard(zwn_list* list) {
  return capi::Guarded([&] {
    zwn_list& target = capi::Required(list, "list");
    if (target.held) target.held->Discard();
    // The refresh comes after the discard because the list's get function goes through the held
    // store; in the other order it would run while the dropped writes were still held. A list
    // without held writes is refreshed too.
    target.data.RefreshInternalSeenState();
  });
}

zwn_status zwn_list_load_report(const zwn_list* list, zwn_load_report* report) {
  return capi::Guarded([&] {
    zwn_load_report& out = capi::Required(report, "report");
    const zwn_list& source = capi::Required(list, "list");
    // The size of the first version of the struct, which this library
    // fills whole; a caller's larger struct keeps its fields beyond.
    constexpr std::uint32_t kFirstSize = sizeof(zwn_load_report);
    // The caller must set size before the call. A larger value is accepted, a smaller one refused,
    // since the copy at the end always writes kFirstSize bytes.
    if (out.size < kFirstSize) {
      capi::Fail(ZWN_ERROR_INVALID_ARGUMENT, "report->size is " + std::to_string(out.size) +
                                                 ", not sizeof(zwn_load_report) (" +
                                                 std::to_string(kFirstSize) + ")");
    }
    const zelmwhatsnew::LoadReport& loaded = source.data.GetLoadReport();
    zwn_load_report filled{};
    // The copy below covers the size field too, so the caller's value is carried over and remains
    // unchanged.
    filled.size = out.size;
    filled.header_row = loaded.hasHeaderRow ? 1 : 0;
    filled.utf16_byte_order_mark = loaded.utf16ByteOrderMark ? 1 : 0;
    filled.resource_found = loaded.resourceFound ? 1 : 0;
    filled.bytes_read = loaded.bytesRead;
    filled.rows_read = loaded.rowsRead;
    filled.changes_since_rows = loaded.changesSinceRows;
    filled.change_rows_kept = loaded.changeRowsKept;
    filled.skipped_blank = loaded.skippedBlank;
    filled.skipped_field_count = loaded.skippedFieldCount;
    filled.skipped_empty_grouping_id = loaded.skippedEmptyGroupingID;
    filled.skipped_read_as_header = loaded.skippedReadAsHeader;
    filled.skipped_no_item = loaded.skippedNoItem;
    filled.invalid_utf8_bytes = loaded.invalidUTF8Bytes;
    filled.control_character_bytes = loaded.controlCharacterBytes;
    std::memcpy(&out, &filled, kFirstSize);
  });
}

int zwn_list_has_held_writes(const zwn_list* list) {
  return list != nullptr && list->held && list->held->HasPendingWrites() ? 1 : 0;
}

// A null list is allowed. Members are destroyed in reverse order, so data goes first, while the
// held store behind its functions still exists.
void zwn_list_free(zwn_list* list) { delete list; }

zwn_status zwn_list_refresh(zwn_list* list) {
  return capi::Guarded([&] { capi::Required(list, "list").data.RefreshInternalSeenState(); });
}

zwn_status zwn_list_is_anything_new(const zwn_list* list, unsigned int flags, int* answer) {
  return capi::Guarded([&] {
    int& out = capi::Required(answer, "answer");
    // Set before the list and the flags are checked, so a failed call leaves 0 rather than an old
    // answer.
    out = 0;
    out = capi::Required(list, "list").data.IsAnythingNew(capi::FlagsOf(flags)) ? 1 : 0;
  });
}

zwn_status zwn_list_is_anything_needing_rating(const zwn_list* list, int* answer) {
  return capi::Guarded([&] {
    int& out = capi::Required(answer, "answer");
    out = 0;
    out = capi::Required(list, "list").data.IsAnythingNeedingRating() ? 1 : 0;
  });
}

zwn_status zwn_list_mark_rated(zwn_list* list, const char* key, std::size_t key_length) {
  return capi::Guarded([&] {
    zelmwhatsnew::FeatureListData& data = capi::Required(list, "list").data;
    const zelm::UTF8String itemKey = capi::InUTF8(key, key_length, "key");
    // The return leaves only the lambda and means success. An unknown key breaks out of the switch
    // to the failure below it, which keeps ZWN_ERROR_NOT_FOUND apart from the invalid argument
    // given for a section's key.
    switch (data.MarkItemHasBeenRated(itemKey)) {
      case zelmwhatsnew::RatingResult::kRecorded:
        return;
      case zelmwhatsnew::RatingResult::kSectionKey:
        capi::Fail(ZWN_ERROR_INVALID_ARGUMENT,
                   capi::Quoted(std::string_view(itemKey.data(), itemKey.size())) +
                       " is a section, which is never rated");
      case zelmwhatsnew::RatingResult::kNoSuchItem:
        break;
    }
    capi::Fail(ZWN_ERROR_NOT_FOUND,
               "no item of the list has the key " +
                   capi::Quoted(std::string_view(itemKey.data(), itemKey.size())));
  });
}

zwn_status zwn_validate_file(const char* path, std::size_t path_length, zwn_text** line) {
  return capi::Guarded([&] {
    zwn_text*& out = capi::OutHandle(line, "line");
    // The command answers an empty argument with its help.
    const zelm::UTF16String arguments = zelm::UTF8to16(capi::PathOf(path, path_length));
    const zelm::UTF16String command = u"ValidateWhatsNew";
    zelm::UTF16String written;
    zelm::UTF16OutputStream output([&written](const zelm::UTF16String& text) { written += text; });
    int result = 0;
    // RunCommand returning false is taken to mean that the command is not registered yet. The
    // application initializers are then run and the command tried once more, so a host that never
    // ran them can still validate.
    if (!zelm::CommandRegistry::RunCommand(command, arguments, output, result)) {
      zelm::RunInitializers(zelm::kInitializerContextApplication);
      if (!zelm::CommandRegistry::RunCommand(command, arguments, output, result)) {
        capi::Fail(ZWN_ERROR_INTERNAL, "the console command ValidateWhatsNew is not registered");
      }
    }
    // Text may still sit in the stream until it is flushed, so this must come before written is
    // read.
    output.Flush();
    out = new zwn_text{capi::LineOf(written)};
  });
}

}  // extern "C"
