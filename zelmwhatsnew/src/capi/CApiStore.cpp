// The store of the C interface: the host's callbacks behind a list's get and
// set functions, and the ready store in memory.
#include "capi/CApiStore.h"

#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "capi/CApiCore.h"

// Entries in key order; std::string compares its bytes as unsigned char.
struct zwn_memory_store {
  // std::less<> lets find take a string_view, so a lookup builds no temporary std::string.
  std::map<std::string, std::string, std::less<>> entries;
  // The entries in order, for reading them out by index: a cache, rebuilt
  // after a change.
  mutable std::vector<const std::pair<const std::string, std::string>*> byIndex;
  // False means that byIndex must not be followed, as it may point to entries that are gone. Each
  // change to entries has to reset it. Both cache fields are mutable because
  // zwn_memory_store_entry fills them through a const store.
  mutable bool indexed = false;
};

namespace zelmwhatsnew::capi {

namespace {

std::string Quoted(const UTF8String& key) {
  // The qualified name is needed: a plain Quoted would find this function first and hide the
  // string_view one.
  return capi::Quoted(std::string_view(key.data(), key.size()));
}

// A store that ran out of memory fails the call as the library does when it
// runs out; any other failure is the store's.
[[noreturn]] void FailStore(const char* callback, const UTF8String& key, zwn_status returned) {
  if (returned == ZWN_ERROR_NO_MEMORY) throw std::bad_alloc();
  Fail(ZWN_ERROR_STORE, std::string("the store's ") + callback + " callback returned " +
                            std::to_string(returned) + " for " + Quoted(key));
}

// A missing key returns ZWN_OK and leaves the outputs alone. The get function below starts them at
// NULL and 0, so the list reads an empty string, just as for an entry stored empty. The value
// points into the map, so it must be copied before that entry changes.
zwn_status MemoryGet(void* context, const char* key, std::size_t keyLength, const char** value,
                     std::size_t* valueLength) {
  const auto* store = static_cast<const zwn_memory_store*>(context);
  const auto found = store->entries.find(std::string_view(key, keyLength));
  if (found != store->entries.end()) {
    *value = found->second.data();
    *valueLength = found->second.size();
  }
  return ZWN_OK;
}

zwn_status MemorySet(void* context, const char* key, std::size_t keyLength, const char* value,
                     std::size_t valueLength) {
  // The library's own memory store fails only for want of memory.
  return zwn_memory_store_set(static_cast<zwn_memory_store*>(context), key, keyLength, value,
                              valueLength);
}

}  // namespace

StoreFunctions StoreFunctionsOf(const zwn_store* store) {
  if (store == nullptr) return {};
  if (store->get == nullptr || store->set == nullptr) {
    Fail(ZWN_ERROR_INVALID_ARGUMENT, "the store's get or set callback is NULL");
  }
  // The struct is copied into both functions, so the host's zwn_store need not outlive this call.
  // Its context is copied only as a pointer and must stay valid as long as the functions are used.
  const zwn_store callbacks = *store;
  GetFunction get = [callbacks](const UTF8String& key) {
    const char* value = nullptr;
    std::size_t length = 0;
    const zwn_status status =
        callbacks.get(callbacks.context, key.c_str(), key.size(), &value, &length);
    if (status != ZWN_OK) FailStore("get", key, status);
    // NULL with length 0 is a proper answer, an empty value; NULL with a length would have the
    // string built from no bytes.
    if (value == nullptr && length != 0) {
      Fail(ZWN_ERROR_STORE,
           "the store's get callback gave NULL with a length above 0 for " + Quoted(key));
    }
    // Copied at once, so the callback's buffer has to last only until this line.
    return value == nullptr ? UTF8String() : UTF8String(value, length);
  };
  SetFunction set = [callbacks](const UTF8String& key, const UTF8String& value) {
    const zwn_status status =
        callbacks.set(callbacks.context, key.c_str(), key.size(), value.c_str(), value.size());
    if (status != ZWN_OK) FailStore("set", key, status);
  };
  return {std::move(get), std::move(set)};
}

}  // namespace zelmwhatsnew::capi

namespace capi = zelmwhatsnew::capi;

extern "C" {

zwn_status zwn_memory_store_new(zwn_memory_store** store) {
  return capi::Guarded([&] {
    // The output first: the right side of an assignment is evaluated before
    // its left, so a NULL output would otherwise leak the new store.
    zwn_memory_store*& out = capi::OutHandle(store, "store");
    out = new zwn_memory_store;
  });
}

void zwn_memory_store_free(zwn_memory_store* store) { delete store; }

zwn_status zwn_memory_store_as_store(zwn_memory_store* store, zwn_store* callbacks) {
  return capi::Guarded([&] {
    zwn_store& out = capi::Required(callbacks, "callbacks");
    // Cleared first, so if the store is NULL the host is left with empty callbacks, which
    // StoreFunctionsOf refuses, and not with old ones. On success the context is the store itself,
    // which must therefore outlive every list loaded with these callbacks.
    out = {};
    out = {capi::MemoryGet, capi::MemorySet, &capi::Required(store, "store")};
  });
}

zwn_status zwn_memory_store_set(zwn_memory_store* store, const char* key, std::size_t key_length,
                                const char* value, std::size_t value_length) {
  return capi::Guarded([&] {
    zwn_memory_store& target = capi::Required(store, "store");
    const std::string_view keyText = capi::InText(key, key_length, "key");
    const std::string_view valueText = capi::InText(value, value_length, "value");
    // All arguments are checked before this point, so a refused call changes nothing. An existing
    // key has its value replaced, and the store keeps its own copies of both texts.
    target.entries.insert_or_assign(std::string(keyText), std::string(valueText));
    target.indexed = false;
  });
}

zwn_status zwn_memory_store_get(const zwn_memory_store* store, const char* key,
                                std::size_t key_length, const char** value, std::size_t* length) {
  return capi::Guarded([&] {
    // The outputs are emptied before anything can fail, so no caller reads a stale value. Unlike
    // MemoryGet, this call reports a missing key as ZWN_ERROR_NOT_FOUND.
    capi::OutText(nullptr, 0, value, length);
    const zwn_memory_store& source = capi::Required(store, "store");
    const std::string_view keyText = capi::InText(key, key_length, "key");
    const auto found = source.entries.find(keyText);
    if (found == source.entries.end()) {
      capi::Fail(ZWN_ERROR_NOT_FOUND, "the memory store has no entry " + capi::Quoted(keyText));
    }
    capi::OutText(found->second.c_str(), found->second.size(), value, length);
  });
}

std::size_t zwn_memory_store_count(const zwn_memory_store* store) {
  return store == nullptr ? 0 : store->entries.size();
}

zwn_status zwn_memory_store_entry(const zwn_memory_store* store, std::size_t index,
                                  const char** key, std::size_t* key_length, const char** value,
                                  std::size_t* value_length) {
  return capi::Guarded([&] {
    capi::OutText(nullptr, 0, key, key_length);
    capi::OutText(nullptr, 0, value, value_length);
    const zwn_memory_store& source = capi::Required(store, "store");
    // Checked against entries, not byIndex, since the cache may be out of date here. An empty
    // store refuses every index.
    if (index >= source.entries.size()) {
      capi::Fail(ZWN_ERROR_INVALID_ARGUMENT, "the memory store has " +
                                                 std::to_string(source.entries.size()) +
                                                 " entries, no entry " + std::to_string(index));
    }
    // Reading all entries in turn rebuilds the cache once, not per call. With "b" stored before
    // "a", index 0 gives "a"; a key added between calls can shift later indexes. The flag is set
    // last, so a rebuild cut short by lack of memory starts over next time.
    if (!source.indexed) {
      source.byIndex.clear();
      for (const auto& entry : source.entries) source.byIndex.push_back(&entry);
      source.indexed = true;
    }
    const auto& entry = *source.byIndex[index];
    capi::OutText(entry.first.c_str(), entry.first.size(), key, key_length);
    capi::OutText(entry.second.c_str(), entry.second.size(), value, value_length);
  });
}

zwn_status zwn_memory_store_clear(zwn_memory_store* store) {
  return capi::Guarded([&] {
    zwn_memory_store& target = capi::Required(store, "store");
    target.entries.clear();
    // The cached pointers now refer to destroyed entries; the reset makes the next indexed read
    // rebuild them before use.
    target.indexed = false;
  });
}

}  // extern "C"
