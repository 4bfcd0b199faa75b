// Futures with continuations, the default executor and timed waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "zelmcore/Errors.h"

namespace zelm {

// Runs posted tasks on threads of its own. An exception that escapes a task
// goes to LogException.
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void Post(std::function<void()> task) = 0;
};

// The process-wide executor: a few worker threads, started on first use. At
// process exit the workers finish the tasks already queued and are joined (a
// task that never ends therefore holds up the exit); a task posted after that
// runs at once on the posting thread.
Executor& GetDefaultExecutor();

namespace detail {

// Completion state shared by a future and whoever fulfils it. Always owned by
// a shared_ptr (Promise makes it so). Only the first completion counts.
class FutureStateBase : public std::enable_shared_from_this<FutureStateBase> {
 public:
  bool IsReady() const;
  // Blocks until ready or until the deadline; true when ready.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;
  std::exception_ptr GetError() const;

  // Runs callback once the state is ready: at once on this thread when it
  // already is (an exception then reaches the caller), otherwise on a thread
  // of the default executor (an exception then goes to LogException). The
  // executor's task keeps the state alive until the callback has run.
  void OnReady(std::function<void()> callback);

 protected:
  // Marks the state ready (error may be null), wakes the waiters and posts
  // the callbacks to the default executor. Does nothing once ready.
  void Complete(std::exception_ptr error);

  mutable std::mutex mutex_;
  mutable std::condition_variable ready_changed_;
  bool ready_ = false;
  std::exception_ptr error_;
  std::vector<std::function<void()>> callbacks_;
};

template <typename T>
class FutureState : public FutureStateBase {
 public:
  void SetValue(T value) {
    {
      std::lock_guard lock(mutex_);
      if (ready_ || value_) return;  // already fulfilled: readers may hold the value
      value_.emplace(std::move(value));
    }
    Complete(nullptr);
  }
  void SetError(std::exception_ptr error) { Complete(std::move(error)); }
  // Only valid once ready without error.
  const T& Value() const { return *value_; }

 private:
  std::optional<T> value_;
};

template <>
class FutureState<void> : public FutureStateBase {
 public:
  void SetValue() { Complete(nullptr); }
  void SetError(std::exception_ptr error) { Complete(std::move(error)); }
};

}  // namespace detail

// A future whose value type is not known to the holder.
class UntypedFuture {
 public:
  UntypedFuture() = default;
  explicit UntypedFuture(std::shared_ptr<detail::FutureStateBase> state)
      : state_(std::move(state)) {}

  bool IsValid() const { return state_ != nullptr; }
  bool IsReady() const { return state_ && state_->IsReady(); }
  // The error the future ended with, or null (also while not ready).
  std::exception_ptr GetError() const { return state_ ? state_->GetError() : nullptr; }

 protected:
  friend bool WaitForUntypedUntil(const UntypedFuture&, std::chrono::steady_clock::time_point,
                                  bool);
  std::shared_ptr<detail::FutureStateBase> state_;
};

template <typename T>
class Future : public UntypedFuture {
 public:
  Future() = default;
  explicit Future(std::shared_ptr<detail::FutureState<T>> state)
      : UntypedFuture(state), typed_(std::move(state)) {}

  // The value; rethrows the future's error. Only valid once ready.
  // clang-format off
  template <typename Value = T>
    requires(!std::is_void_v<Value>)
  const Value& Get() const {
    // clang-format on
    if (auto error = GetError()) std::rethrow_exception(error);
    return typed_->Value();
  }

  // Attaches a continuation that receives this future once it is ready. It
  // runs at once, on this thread, when the future is ready already, and
  // otherwise on a thread of the default executor. An exception that escapes
  // the continuation goes to LogException. The returned future is ready when
  // the continuation has ended, either way. Only valid on a valid future. If
  // the promise is dropped unfulfilled, the continuation never runs and is
  // released with the state.
  Future<void> Then(std::function<void(const Future<T>&)> continuation) const;

 private:
  std::shared_ptr<detail::FutureState<T>> typed_;
};

// A promise: the writing end of a future.
template <typename T>
class Promise {
 public:
  Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}
  Future<T> GetFuture() const { return Future<T>(state_); }
  template <typename... Value>
  void SetValue(Value&&... value) {
    state_->SetValue(std::forward<Value>(value)...);
  }
  void SetError(std::exception_ptr error) { state_->SetError(std::move(error)); }

 private:
  std::shared_ptr<detail::FutureState<T>> state_;
};

template <typename T>
Future<void> Future<T>::Then(std::function<void(const Future<T>&)> continuation) const {
  Promise<void> done;
  // A weak reference: the callback is stored in the state itself, and a strong
  // one would keep an abandoned state alive forever. Whoever runs the callback
  // holds the state (this future inline, the executor's task otherwise).
  std::weak_ptr<detail::FutureState<T>> weakSelf = typed_;
  state_->OnReady([weakSelf, done, continuation = std::move(continuation)]() mutable {
    const Future<T> self(weakSelf.lock());
    try {
      continuation(self);
    } catch (...) {
      LogException(std::current_exception());
    }
    done.SetValue();
  });
  return done.GetFuture();
}

// Converts a future's error into a result code: 0 for no error, the code of a
// zelm_exception, and -1 for any other exception.
std::int64_t ExtractResultFromException(std::exception_ptr error) noexcept;

// With block true, blocks until the future is ready or the deadline has
// passed; with block false, only looks. True when the future is ready; false
// for a future that is not valid.
bool WaitForUntypedUntil(const UntypedFuture& future,
                         std::chrono::steady_clock::time_point deadline, bool block);

}  // namespace zelm
