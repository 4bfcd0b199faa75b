// Writes held until the host commits them.
#include "zelmwhatsnew/PendingStore.h"

#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace zelmwhatsnew {

// The functions from Getter and Setter hold this state too, so they keep working after the
// PendingStore is moved or destroyed. Each value in index is a position in writes, so the two must
// change together.
struct PendingStore::State {
  GetFunction get;
  CommitFunction commit;
  // In the order of each key's first write; index finds a key's place, so
  // a write costs the same however many keys are pending.
  std::vector<PendingWrite> writes;
  std::unordered_map<UTF8String, std::size_t, zelm::UTF8StringHash> index;
  std::string lastError;

  void Set(const UTF8String& key, const UTF8String& value) {
    // The entry gets the place that push_back is about to fill. Writing A, B, then A again leaves
    // two entries, A still first but with its latest value.
    const auto [place, inserted] = index.try_emplace(key, writes.size());
    if (!inserted) {
      writes[place->second].value = value;
      return;
    }
    try {
      writes.push_back(PendingWrite{key, value});
    } catch (...) {
      // Without this, index would name a place past the end of writes, and the next Get of the key
      // would read out of bounds.
      index.erase(place);
      throw;
    }
  }

  UTF8String Get(const UTF8String& key) const {
    const auto found = index.find(key);
    // A pending value hides the host's until it is committed or discarded.
    if (found != index.end()) return writes[found->second].value;
    return get(key);
  }
};

PendingStore::PendingStore(GetFunction get, CommitFunction commit)
    : state_(std::make_shared<State>()) {
  if (!get || !commit) {
    throw std::invalid_argument("PendingStore needs the host store's get and commit functions");
  }
  state_->get = std::move(get);
  state_->commit = std::move(commit);
}

PendingStore::PendingStore(GetFunction get, SetFunction set) : state_(std::make_shared<State>()) {
  if (!get || !set) {
    throw std::invalid_argument("PendingStore needs the host store's get and set functions");
  }
  state_->get = std::move(get);
  // The set function returns nothing, so only an exception counts as failure. After a throw midway
  // the earlier keys are already set, yet all writes stay pending and the next Commit sets them
  // again.
  state_->commit = [set = std::move(set)](std::span<const PendingWrite> writes) {
    for (const PendingWrite& write : writes) set(write.key, write.value);
    return true;
  };
}

PendingStore::PendingStore(PendingStore&&) noexcept = default;
PendingStore& PendingStore::operator=(PendingStore&&) noexcept = default;
PendingStore::~PendingStore() = default;

GetFunction PendingStore::Getter() const {
  return [state = state_](const UTF8String& key) { return state->Get(key); };
}

SetFunction PendingStore::Setter() const {
  return
      [state = state_](const UTF8String& key, const UTF8String& value) { state->Set(key, value); };
}

bool PendingStore::Commit() {
  State& state = *state_;
  state.lastError.clear();
  // With nothing pending, the host's function is not called.
  if (state.writes.empty()) return true;
  bool stored = false;
  try {
    stored = state.commit(std::span<const PendingWrite>(state.writes));
    if (!stored) state.lastError = "the store's commit function reported failure";
  } catch (const std::exception& error) {
    state.lastError = error.what();
    if (state.lastError.empty()) state.lastError = "the store's commit function threw";
  } catch (...) {
    state.lastError = "the store's commit function threw";
  }
  // Writes are dropped only on success; after a false return or an exception they stay pending for
  // another Commit.
  if (stored) Discard();
  return stored;
}

void PendingStore::Discard() noexcept {
  state_->writes.clear();
  state_->index.clear();
}

bool PendingStore::HasPendingWrites() const noexcept { return !state_->writes.empty(); }

std::vector<PendingWrite> PendingStore::PendingWrites() const { return state_->writes; }

const std::string& PendingStore::LastError() const noexcept { return state_->lastError; }

}  // namespace zelmwhatsnew
