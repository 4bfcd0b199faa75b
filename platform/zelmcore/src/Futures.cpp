#include "zelmcore/Futures.h"

#include <algorithm>
#include <deque>
#include <thread>

#include "FuturesExit.h"

namespace zelm {
namespace {

void RunTask(const std::function<void()>& task) {
  try {
    if (task) task();
  } catch (...) {
    LogException(std::current_exception());
  }
}

// A fixed set of workers over one queue.
class ThreadPool final : public Executor {
 public:
  void Post(std::function<void()> task) override {
    {
      std::unique_lock lock(mutex_);
      if (!stopping_) {
        StartWorkersLocked();
        tasks_.push_back(std::move(task));
        lock.unlock();
        wake_.notify_one();
        return;
      }
    }
    RunTask(task);  // after shutdown there is no worker left to run it
  }

  // Lets the workers finish the queued tasks, then joins them.
  void Shutdown() {
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers) {
      // exit() called from a task runs this on a worker, which cannot join itself.
      if (worker.get_id() == std::this_thread::get_id()) {
        worker.detach();
      } else {
        worker.join();
      }
    }
  }

 private:
  void StartWorkersLocked() {
    if (!workers_.empty()) return;
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { WorkerLoop(); });
  }

  void WorkerLoop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      RunTask(task);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

// Joins the workers when static objects are destroyed at exit. Where the
// system has ended the workers already (a DLL's objects on Windows), there is
// nothing left to join, and a lock a worker held stays locked for ever:
// waiting for them would hang the exit.
struct PoolShutdown {
  ThreadPool* pool;
  ~PoolShutdown() {
    if (!WorkersEndedByTheSystem()) pool->Shutdown();
  }
};

}  // namespace

Executor& GetDefaultExecutor() {
  // The pool itself is never destroyed: a task still running, or posted by a
  // later destructor, finds it in a usable (stopped) state.
  static ThreadPool* const pool = new ThreadPool;
  static const PoolShutdown shutdown{pool};
  return *pool;
}

namespace detail {

bool FutureStateBase::IsReady() const {
  std::lock_guard lock(mutex_);
  return ready_;
}

bool FutureStateBase::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
  std::unique_lock lock(mutex_);
  return ready_changed_.wait_until(lock, deadline, [this] { return ready_; });
}

std::exception_ptr FutureStateBase::GetError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void FutureStateBase::OnReady(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    if (!ready_) {
      callbacks_.push_back(std::move(callback));
      return;
    }
  }
  callback();
}

void FutureStateBase::Complete(std::exception_ptr error) {
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard lock(mutex_);
    if (ready_) return;
    ready_ = true;
    error_ = std::move(error);
    callbacks.swap(callbacks_);
  }
  ready_changed_.notify_all();
  if (callbacks.empty()) return;
  const std::shared_ptr<FutureStateBase> self = shared_from_this();
  for (auto& callback : callbacks) {
    GetDefaultExecutor().Post([self, callback = std::move(callback)] { callback(); });
  }
}

}  // namespace detail

std::int64_t ExtractResultFromException(std::exception_ptr error) noexcept {
  if (!error) return 0;
  try {
    std::rethrow_exception(error);
  } catch (const zelm_exception& e) {
    return e.GetCode();
  } catch (...) {
    return -1;
  }
}

bool WaitForUntypedUntil(const UntypedFuture& future,
                         std::chrono::steady_clock::time_point deadline, bool block) {
  if (!future.state_) return false;
  return block ? future.state_->WaitUntil(deadline) : future.state_->IsReady();
}

}  // namespace zelm
