// The host's resources: byte blobs found by name and type. Not synchronized:
// configure it before it is shared between threads.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "zelmcore/Strings.h"

namespace zelm::ui {

class ResourceManager {
 public:
  // Fills buffer with the bytes of the resource of that name and type and
  // returns true; when there is none, leaves buffer as it is and returns false.
  bool LoadResource(const UTF16String& name, const UTF16String& type,
                    std::vector<std::uint8_t>& buffer) const;

  // Host configuration: adds a resource, or replaces the one with that name and type.
  void AddResource(const UTF16String& name, const UTF16String& type,
                   std::vector<std::uint8_t> bytes);

 private:
  std::map<std::pair<UTF16String, UTF16String>, std::vector<std::uint8_t>> resources_;
};

}  // namespace zelm::ui
