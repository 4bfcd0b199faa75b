// A store that keeps a list's writes until the host has shown the panel.
//
// A display writes the seen state at the end of GetFormattedTextForDisplay,
// before the host has put the text on screen, and in three separate writes.
// A host that hands a FeatureListData the functions of a PendingStore
// instead of its own store's gets those writes held here: the list reads
// its own writes back as if they had been stored, and nothing reaches the
// host's store until the host calls Commit(), once the panel is on screen,
// or drops them with Discard() when it never showed it. What the library
// writes, under which keys and in which order, is unchanged; only when it
// reaches the host's store changes.
//
//   zelmwhatsnew::PendingStore pending(hostGet, hostSave);
//   auto list = zelmwhatsnew::GetWhatsNew(path, &resources, pending.Getter(),
//                                         pending.Setter());
//   const auto text = list->GetFormattedTextForDisplay(flags, separator, runs, nullptr);
//   if (ShowPanel(text, runs)) {
//     if (!pending.Commit()) Log(pending.LastError());  // the writes stay pending
//   } else {
//     pending.Discard();
//     list->RefreshInternalSeenState();  // forget what the display recorded
//   }
//
// Stability: public interface, stable within a major version.
//
// Threads: like the list, one thread at a time; the functions handed out
// are called on the thread that calls the list.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "zelmwhatsnew/Export.h"
#include "zelmwhatsnew/Types.h"

namespace zelmwhatsnew {

// One write held by a PendingStore: the key and the value last set for it.
struct PendingWrite {
  UTF8String key;
  UTF8String value;
};

// The host's store's save: takes every pending write in one call and
// stores all of them, or reports failure by returning false or by
// throwing. A save that can store all or nothing (one settings file
// written once, one database transaction) keeps the store whole; one that
// stores some writes before it fails leaves those stored, and the next
// Commit writes them again with the same values.
using CommitFunction = std::function<bool(std::span<const PendingWrite> writes)>;

class ZELMWHATSNEW_EXPORT PendingStore {
 public:
  // get reads the host's store (as a list's GetFunction); commit saves a
  // batch of writes to it. Throws std::invalid_argument when either is empty.
  PendingStore(GetFunction get, CommitFunction commit);
  // The same over a store that writes one key at a time: Commit calls set
  // for each pending write in order, and a set that throws is the commit's
  // failure (the writes set before it stand in the host's store).
  PendingStore(GetFunction get, SetFunction set);

  // The functions share this store's pending writes, and keep them alive
  // while any copy of a function lives, so a list may outlive this object.
  PendingStore(const PendingStore&) = delete;
  PendingStore& operator=(const PendingStore&) = delete;
  PendingStore(PendingStore&&) noexcept;
  PendingStore& operator=(PendingStore&&) noexcept;
  ~PendingStore();

  // For a FeatureListData. The get function answers a key from the pending
  // writes when one is pending for it, else from the host's get function
  // (whose exceptions propagate). The set function records the write and
  // never calls the host; writing a key again replaces its pending value and
  // keeps its place in the order. Functions handed out before a move keep
  // working on the same writes. A moved-from PendingStore may only be
  // assigned to or destroyed.
  GetFunction Getter() const;
  SetFunction Setter() const;

  // Hands the pending writes to the host's store in one call of the commit
  // function (or one set call per write), in the order their keys were
  // first written, each with its last value. Returns true when the host's
  // store took them all: the pending writes are then empty. Returns false
  // when the commit function returned false or threw (any exception is
  // caught; its what() becomes LastError()): every pending write stays
  // pending, as before the call, so the host can call Commit again or
  // Discard. With nothing pending, returns true without calling the host.
  bool Commit();
  // Drops every pending write; the host's store is not called. The list
  // that made the writes still holds what its display recorded as newly
  // seen and writes it again at its next display or rating: call its
  // RefreshInternalSeenState() to forget it.
  void Discard() noexcept;

  bool HasPendingWrites() const noexcept;
  // The pending writes, in the order Commit hands them over.
  std::vector<PendingWrite> PendingWrites() const;
  // Why the last Commit failed; empty after a Commit that succeeded, and
  // before the first.
  const std::string& LastError() const noexcept;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zelmwhatsnew
