/*
 * A resource is found only when name and type both match, and a load copies its bytes, so
 * replacing it later leaves a buffer filled earlier as it was.
 */
#include "zelmui/ResourceManager.h"

namespace zelm::ui {

bool ResourceManager::LoadResource(const UTF16String& name, const UTF16String& type,
                                   std::vector<std::uint8_t>& buffer) const {
  const auto found = resources_.find({name, type});
  if (found == resources_.end()) return false;
  buffer = found->second;
  return true;
}

void ResourceManager::AddResource(const UTF16String& name, const UTF16String& type,
                                  std::vector<std::uint8_t> bytes) {
  resources_.insert_or_assign({name, type}, std::move(bytes));
}

}  // namespace zelm::ui
