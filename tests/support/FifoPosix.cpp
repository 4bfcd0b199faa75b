/*
 * Feeds a FIFO from a thread of its own, leaving the caller free to open and read the other end.
 */
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#include "TestSupport.h"

namespace zelmtest {

std::thread FeedFifo(const std::filesystem::path& fifo, std::string bytes) {
  return std::thread([fifo, bytes = std::move(bytes)] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int fd = -1;
    // A nonblocking open for writing fails while no process has the FIFO open for reading, so it
    // is retried every 5 ms.
    while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    // A write may take only part of the bytes, so the next one starts where it stopped.
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t wrote = ::write(fd, bytes.data() + at, bytes.size() - at);
      if (wrote <= 0) break;
      at += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
  });
}

}  // namespace zelmtest
