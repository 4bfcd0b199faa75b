// An in-memory persisted store for the benchmarks, reached through the get
// and set functions that a list is constructed with.
#pragma once

#include <memory>
#include <unordered_map>

#include "zelmwhatsnew/Types.h"

namespace zelmbench {

class MemoryStore {
 public:
  // The functions share the store's values and stay usable after the store
  // object is gone.
  zelmwhatsnew::GetFunction Get() const {
    return [values = values_](const zelm::UTF8String& key) {
      const auto found = values->find(key);
      return found == values->end() ? zelm::UTF8String() : found->second;
    };
  }
  zelmwhatsnew::SetFunction Set() const {
    return [values = values_](const zelm::UTF8String& key, const zelm::UTF8String& value) {
      (*values)[key] = value;
    };
  }
  void Put(const zelm::UTF8String& key, const zelm::UTF8String& value) { (*values_)[key] = value; }

 private:
  using Values = std::unordered_map<zelm::UTF8String, zelm::UTF8String, zelm::UTF8StringHash>;
  std::shared_ptr<Values> values_ = std::make_shared<Values>();
};

}  // namespace zelmbench
