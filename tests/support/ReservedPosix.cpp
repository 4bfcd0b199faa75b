/*
 * Maps private anonymous pages, which read as zeros, and unmaps them with the same size on
 * destruction.
 */
#include <sys/mman.h>

#include "TestSupport.h"

namespace zelmtest {

ReservedAddressSpace::ReservedAddressSpace(std::size_t size) : size_(size) {
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // MAP_FAILED is not a null pointer, so it is turned into one here.
  data_ = at == MAP_FAILED ? nullptr : static_cast<const char*>(at);
}

ReservedAddressSpace::~ReservedAddressSpace() {
  if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
}

}  // namespace zelmtest
