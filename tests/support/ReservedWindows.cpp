#include <windows.h>

#include "TestSupport.h"

namespace zelmtest {

// Committed read-only pages read as zeros; the system backs a page with
// memory only when it is touched.
ReservedAddressSpace::ReservedAddressSpace(std::size_t size) : size_(size) {
  data_ = static_cast<const char*>(
      ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY));
}

ReservedAddressSpace::~ReservedAddressSpace() {
  if (data_ != nullptr) ::VirtualFree(const_cast<char*>(data_), 0, MEM_RELEASE);
}

}  // namespace zelmtest
