// Futures, continuations, timed waits and the default executor.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"
#include "zelmcore/Futures.h"

namespace {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous: only a broken implementation ever waits this long.
constexpr auto kPatience = 30s;

// Gives up with false after kPatience, so a completion that gets lost fails the test instead of
// hanging the run.
bool WaitReady(const zelm::UntypedFuture& future) {
  return zelm::WaitForUntypedUntil(future, steady_clock::now() + kPatience, true);
}

// The value is set before Then is called, so the continuation runs inline, and plain locals are
// enough to carry its results back.
TEST(Then, RunsAtOnceOnTheAttachingThreadWhenReady) {
  zelm::Promise<int> promise;
  promise.SetValue(7);
  std::thread::id ranOn;
  int seen = 0;
  const zelm::Future<void> done = promise.GetFuture().Then([&](const zelm::Future<int>& f) {
    ranOn = std::this_thread::get_id();
    seen = f.Get();
  });
  EXPECT_TRUE(done.IsReady()) << "the continuation ran before Then returned";
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(seen, 7);
}

TEST(Then, RunsOnAnExecutorThreadWhenNotYetReady) {
  zelm::Promise<int> promise;
  // The thread id crosses threads through a std::promise, so reading it through the future is
  // synchronized with the write.
  std::promise<std::thread::id> ranOn;
  std::promise<void> fulfilled;
  std::atomic<bool> sawFulfillerReturn = false;
  std::atomic<int> seen = 0;
  // The lambda holds a shared_future for fulfilled, which the test sets only after SetValue has
  // returned. An inline run would therefore sit out kPatience and leave sawFulfillerReturn false.
  const zelm::Future<void> done = promise.GetFuture().Then(
      [&, fulfilledFuture = fulfilled.get_future().share()](const zelm::Future<int>& f) {
        ranOn.set_value(std::this_thread::get_id());
        // Run inline by SetValue, this would wait in vain for SetValue to return.
        sawFulfillerReturn = fulfilledFuture.wait_for(kPatience) == std::future_status::ready;
        seen = f.Get();
      });
  EXPECT_FALSE(done.IsReady());
  promise.SetValue(11);
  fulfilled.set_value();
  // The wait is on the continuation's own future, not the promise's, so the checks below read what
  // the finished continuation wrote.
  ASSERT_TRUE(WaitReady(done));
  EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
  EXPECT_TRUE(sawFulfillerReturn);
  EXPECT_EQ(seen, 11);
}

TEST(Then, PassesTheErrorAndLogsAnEscapingException) {
  zelm::Promise<int> promise;
  std::atomic<std::int64_t> result = 0;
  const zelm::Future<void> done = promise.GetFuture().Then([&](const zelm::Future<int>& f) {
    result = zelm::ExtractResultFromException(f.GetError());
    throw std::runtime_error("continuation failed");
  });
  ::testing::internal::CaptureStderr();
  // Capturing has to be on before this call, because it releases the continuation to another
  // thread that may log at once.
  promise.SetError(std::make_exception_ptr(zelm::zelm_exception("read failed", -5)));
  // The outcome is kept and asserted only after the capture has ended, since a failing ASSERT
  // leaves the test and would leave stderr redirected.
  const bool ready = WaitReady(done);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ready);
  EXPECT_EQ(result, -5);
  // Two errors are in play: the continuation reads the promise's error, code -5, through f, while
  // the exception it throws itself goes to the log and not into done.
  EXPECT_EQ(done.GetError(), nullptr) << "the continuation's future ends without error";
  EXPECT_NE(log.find("continuation failed"), std::string::npos) << log;
}

TEST(Then, ContinuationOfAnAbandonedPromiseIsReleased) {
  auto captured = std::make_shared<int>(1);
  const std::weak_ptr<int> watch = captured;
  {
    zelm::Promise<int> promise;
    promise.GetFuture().Then([captured](const zelm::Future<int>&) {});
    // Leaves the lambda's copy as the only owner, so watch expires only if the continuation is
    // destroyed along with the promise that never completed.
    captured.reset();
  }
  EXPECT_TRUE(watch.expired()) << "the state and its continuation keep each other alive";
}

// Later completions are dropped silently, whether value or error. A std::promise would throw
// std::future_error on the second one.
TEST(Promise, OnlyTheFirstCompletionCounts) {
  zelm::Promise<int> promise;
  promise.SetValue(1);
  promise.SetValue(2);
  promise.SetError(std::make_exception_ptr(std::runtime_error("late")));
  EXPECT_EQ(promise.GetFuture().Get(), 1);
  EXPECT_EQ(promise.GetFuture().GetError(), nullptr);
}

TEST(WaitForUntypedUntil, WaitsUntilReadyOrTheDeadline) {
  zelm::Promise<void> never;
  // Kept in a variable so that the check after the wait compares against the very time point the
  // wait was given.
  const auto deadline = steady_clock::now() + 30ms;
  EXPECT_FALSE(zelm::WaitForUntypedUntil(never.GetFuture(), deadline, true));
  EXPECT_GE(steady_clock::now(), deadline) << "gave up before the deadline";
  // The deadline is 30 s away, so a prompt false can only come from the block argument.
  EXPECT_FALSE(zelm::WaitForUntypedUntil(never.GetFuture(), steady_clock::now() + kPatience, false))
      << "without block it only looks";

  zelm::Promise<int> later;
  // The delay lets the wait below normally start before the value arrives; the test also passes if
  // it arrives first.
  std::thread fulfiller([&] {
    std::this_thread::sleep_for(20ms);
    later.SetValue(3);
  });
  EXPECT_TRUE(WaitReady(later.GetFuture()));
  // A std::thread destroyed while still joinable ends the process, and the thread uses later by
  // reference, so it is joined before either goes away.
  fulfiller.join();
  EXPECT_TRUE(zelm::WaitForUntypedUntil(later.GetFuture(), steady_clock::now(), false));
  EXPECT_TRUE(zelm::WaitForUntypedUntil(later.GetFuture(), steady_clock::now() - 1s, true))
      << "a ready future is ready whatever the deadline";

  // A default-constructed future belongs to no promise and counts as not ready. The deadline is
  // already reached, so even the blocking form returns.
  EXPECT_FALSE(zelm::WaitForUntypedUntil(zelm::UntypedFuture(), steady_clock::now(), true));
}

// No error gives 0, a zelm_exception gives its own code whatever the sign, and anything else gives
// -1.
TEST(ExtractResultFromException, MapsErrorsToCodes) {
  EXPECT_EQ(zelm::ExtractResultFromException(nullptr), 0);
  EXPECT_EQ(zelm::ExtractResultFromException(
                std::make_exception_ptr(zelm::zelm_exception("missing", -2))),
            -2);
  EXPECT_EQ(
      zelm::ExtractResultFromException(std::make_exception_ptr(zelm::zelm_exception("odd", 17))),
      17);
  EXPECT_EQ(zelm::ExtractResultFromException(std::make_exception_ptr(std::runtime_error("x"))), -1);
  // An int is not derived from std::exception, so this case needs a handler for arbitrary thrown
  // types.
  EXPECT_EQ(zelm::ExtractResultFromException(std::make_exception_ptr(42)), -1);
}

TEST(DefaultExecutor, RunsTasksOffTheCallingThreadAndSurvivesThrowingTasks) {
  // More throwing tasks than there are workers: an exception that escaped a
  // worker would end the process.
  for (int i = 0; i < 16; ++i) {
    zelm::GetDefaultExecutor().Post([] { throw std::runtime_error("expected task failure"); });
  }
  std::promise<std::thread::id> ranOn;
  zelm::GetDefaultExecutor().Post([&] { ranOn.set_value(std::this_thread::get_id()); });
  // Taking the future after Post is fine: the promise keeps a value that was set earlier.
  auto ranOnFuture = ranOn.get_future();
  ASSERT_EQ(ranOnFuture.wait_for(kPatience), std::future_status::ready);
  EXPECT_NE(ranOnFuture.get(), std::this_thread::get_id());
}

// The executor at process exit, each in a child process of its own that
// starts afresh ("threadsafe" death tests), so that no worker of this
// process is inherited.
class DefaultExecutorAtExit : public ::testing::Test {
 protected:
  // GoogleTest restores its flags after each test, so the style is set again for every test and
  // does not leak into others.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// exit() from a task runs the pool's shutdown on that very worker, which
// must not wait for itself.
TEST_F(DefaultExecutorAtExit, TaskThatCallsExitEndsTheProcessWithItsStatus) {
  // Status 7 can come only from the task. If its exit did not end the process, the main thread
  // would go on after kPatience and leave with 1, failing the test.
  EXPECT_EXIT(
      {
        zelm::GetDefaultExecutor().Post([] { std::exit(7); });
        std::this_thread::sleep_for(kPatience);
        std::exit(1);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(DefaultExecutorAtExit, TasksStillQueuedWhenTheProgramEndsFinish) {
  if (zelmtest::kWindows) {
    GTEST_SKIP() << "Windows ends the executor's threads at exit before the DLL's objects are "
                    "destroyed: the tasks still queued do not run";
  }
  EXPECT_EXIT(
      {
        static std::atomic<int> finished{0};
        static constexpr int kTasks = 16;  // more than there are workers
        for (int i = 0; i < kTasks; ++i) {
          zelm::GetDefaultExecutor().Post([] {
            std::this_thread::sleep_for(5ms);
            if (++finished == kTasks) std::fputs("every queued task finished\n", stderr);
          });
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "every queued task finished");
}

}  // namespace
