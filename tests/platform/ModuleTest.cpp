// Initializer passes, top-level tasks, the console output stream and the
// command registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "zelmcore/Module.h"

namespace {

using zelm::InitializerRegistrar;
using zelmtest::ToStd;

// Context bits of these tests only, so that no other registrar joins a pass.
constexpr auto kTestContext = static_cast<zelm::EInitializerContextFlags>(0x100);
// A separate bit from kTestContext, so a registrar can carry either or both: 0x100 | 0x200 =
// 0x300.
constexpr auto kOtherContext = static_cast<zelm::EInitializerContextFlags>(0x200);

// Records every callback in log_ so that tests can compare exact call orders. The callbacks
// capture the fixture, so registrars must not outlive it.
class InitializerTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so terminate callbacks still find log_ and their
  // registrars alive, and no module stays initialized for the next test.
  void TearDown() override { zelm::ShutdownInitializers(); }

  // A registrar that records "init NAME", "terminate NAME" and "reset NAME".
  void Add(const char* name, std::initializer_list<const char*> dependencies = {},
           zelm::EInitializerContextFlags contexts = kTestContext, bool succeeds = true) {
    // Value-initialized, so unused slots are null. The list has a fixed size, and callers must not
    // pass more names than it has slots.
    InitializerRegistrar::Dependencies list{};
    std::size_t i = 0;
    for (const char* dependency : dependencies) list[i++] = dependency;
    // A copy of its own for each callback, which then does not depend on the pointer passed in.
    const std::string label = name;
    // Creating the registrar is what registers it, so the order of Add calls is the registration
    // order. Holding it by pointer keeps its address fixed when the vector grows.
    registrars_.push_back(std::make_unique<InitializerRegistrar>(
        name, contexts,
        [this, label, succeeds] {
          log_.push_back("init " + label);
          return succeeds;
        },
        [this, label] { log_.push_back("terminate " + label); },
        [this, label] { log_.push_back("reset " + label); }, list));
  }

  // Returns the log and leaves it empty, so each check sees only the events since the previous
  // one.
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

  // Declared before registrars_ and so destroyed after them, which keeps it usable for as long as
  // a callback exists.
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<InitializerRegistrar>> registrars_;
};

using Log = std::vector<std::string>;

// Modules are added in reverse order of need, yet must run as a, b, c. The null and empty names in
// the list of "c" are skipped, and "both" joins because one shared context bit is enough.
TEST_F(InitializerTest, RunsDependenciesFirstAndEachOnce) {
  Add("c", {"b", nullptr, ""});
  Add("b", {"a"});
  Add("a");
  Add("elsewhere", {}, kOtherContext);
  Add("both", {}, static_cast<zelm::EInitializerContextFlags>(kTestContext | kOtherContext));

  EXPECT_TRUE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), (Log{"init a", "init b", "init c", "init both"}));
  EXPECT_TRUE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), Log{}) << "initialized modules are not run again";

  // A reset visits the modules in the order of their initialization and leaves them initialized,
  // as the terminate calls below show.
  zelm::ResetInitializers();
  EXPECT_EQ(TakeLog(), (Log{"reset a", "reset b", "reset c", "reset both"}));

  zelm::ShutdownInitializers();
  // Termination is the exact reverse of initialization, so a module ends before the ones it
  // depends on.
  EXPECT_EQ(TakeLog(), (Log{"terminate both", "terminate c", "terminate b", "terminate a"}));
  EXPECT_TRUE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog().size(), 4u) << "after a shutdown a pass runs them again";
}

// A missing dependency makes the pass return false but does not stop independent modules. Once
// "absent" is registered, the next pass runs only what was still pending.
TEST_F(InitializerTest, MissingDependencyKeepsTheModulePending) {
  Add("needs", {"absent"});
  Add("free");
  EXPECT_FALSE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), Log{"init free"});

  Add("absent");
  EXPECT_TRUE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), (Log{"init absent", "init needs"}));
}

// A pass does not pull in a dependency from another context, even a registered one. After "other"
// has run in its own pass it counts as satisfied.
TEST_F(InitializerTest, DependencyOutsideThePassMustBeInitializedBefore) {
  Add("dependent", {"other"});
  Add("other", {}, kOtherContext);
  EXPECT_FALSE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), Log{});

  EXPECT_TRUE(zelm::RunInitializers(kOtherContext));
  EXPECT_TRUE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), (Log{"init other", "init dependent"}));
}

TEST_F(InitializerTest, FailedInitIsNotRetriedAndBlocksDependents) {
  Add("broken", {}, kTestContext, false);
  Add("dependent", {"broken"});
  // Built directly because Add cannot make an init that throws. It also shows that the terminate
  // and reset callbacks may be null.
  registrars_.push_back(std::make_unique<InitializerRegistrar>(
      "throws", kTestContext, []() -> bool { throw std::runtime_error("expected init failure"); },
      nullptr, nullptr, InitializerRegistrar::Dependencies{}));

  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(zelm::RunInitializers(kTestContext));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("expected init failure"),
            std::string::npos);
  EXPECT_EQ(TakeLog(), Log{"init broken"});
  // The failure is remembered: the result is false again, and the empty log shows that "broken"
  // was not called a second time.
  EXPECT_FALSE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), Log{});

  zelm::ShutdownInitializers();
  EXPECT_EQ(TakeLog(), Log{}) << "only initialized modules terminate";
}

// Neither a cycle of two nor a module naming itself can be ordered, so the pass must end with
// false instead of looping or picking one to start.
TEST_F(InitializerTest, DependencyCycleRunsNeither) {
  Add("x", {"y"});
  Add("y", {"x"});
  Add("self", {"self"});
  EXPECT_FALSE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(InitializerTest, DestroyedRegistrarLeavesTheRegistry) {
  Add("kept");
  Add("dropped");
  EXPECT_TRUE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), (Log{"init kept", "init dropped"}));
  // Destroys "dropped" while it is initialized. It leaves the registry without its terminate
  // callback being called, since the log then holds only "terminate kept".
  registrars_.pop_back();
  zelm::ShutdownInitializers();
  EXPECT_EQ(TakeLog(), Log{"terminate kept"});
  EXPECT_TRUE(zelm::RunInitializers(kTestContext));
  EXPECT_EQ(TakeLog(), Log{"init kept"});
}

TEST(ExecuteTopLevelFunction, RunsOnTheCallingThreadAndLogsEscapingExceptions) {
  std::thread::id ranOn;
  // Starts as true, so the check below proves that a successful run writes false and does not
  // merely leave the flag alone.
  bool failed = true;
  zelm::ExecuteTopLevelFunction([&] { ranOn = std::this_thread::get_id(); }, &failed);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(failed);

  ::testing::internal::CaptureStderr();
  zelm::ExecuteTopLevelFunction([] { throw std::runtime_error("top-level failure"); }, &failed);
  // The flag argument may be omitted, and a thrown int is logged as well. Each exception takes one
  // line, hence the two line ends counted below.
  zelm::ExecuteTopLevelFunction([] { throw 5; });
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(failed);
  EXPECT_NE(log.find("top-level failure"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST(UTF16OutputStream, BuffersUntilFlush) {
  std::vector<std::string> flushed;
  {
    zelm::UTF16OutputStream output(
        [&](const zelm::UTF16String& text) { flushed.push_back(ToStd(text)); });
    // The smallest 64-bit value is written as a subtraction because 9223372036854775808 on its own
    // does not fit the signed type.
    output << "n=" << std::int64_t{-9223372036854775807 - 1} << zelm::UTF16String(u" \u20AC");
    EXPECT_TRUE(flushed.empty());
    output.Flush();
    // The buffer is already empty here, so the callback must not be called again with an empty
    // text.
    output.Flush();
    // Left without a flush, so only the destructor at the end of the block can deliver it. The
    // vector is declared outside and is still alive then.
    output << std::int64_t{9223372036854775807} << "\r\n";
  }
  EXPECT_EQ(flushed, (std::vector<std::string>{"n=-9223372036854775808 \xE2\x82\xAC",
                                               "9223372036854775807\r\n"}))
      << "an empty flush hands nothing over; the destructor flushes";

  zelm::UTF16String wide;
  zelm::UTF16OutputStream bytes([&](const zelm::UTF16String& text) { wide = text; });
  // The byte 0xE9 becomes the single unit U+00E9. Narrow text is not decoded as UTF-8, so a
  // multi-byte character passed this way would turn into one unit per byte.
  bytes << "A\xE9";
  bytes.Flush();
  EXPECT_EQ(wide, zelm::UTF16String(u"A\u00E9")) << "narrow text is widened byte by byte";
}

TEST(CommandRegistry, RegistersRunsAndReplacesCommands) {
  // The registry is shared by the process and the test does not remove its commands, so the names
  // carry a prefix that keeps them apart from others.
  const zelm::UTF16String name = u"PlatformTestEcho";
  // Returns 1 where its replacement returns 3, so the result of the run tells which of the two was
  // called.
  zelm::CommandRegistry::RegisterCommandFunction(
      name, u"first", [](const zelm::UTF16String&, zelm::UTF16OutputStream&) { return 1; });
  zelm::CommandRegistry::RegisterCommandFunction(
      name, u"PlatformTestEcho args - echo",
      [](const zelm::UTF16String& arguments, zelm::UTF16OutputStream& output) {
        output << arguments;
        return 3;
      });
  zelm::CommandRegistry::RegisterCommandFunction(
      u"PlatformTestAnother", u"",
      [](const zelm::UTF16String&, zelm::UTF16OutputStream&) { return 0; });

  std::string written;
  zelm::UTF16OutputStream output([&](const zelm::UTF16String& text) { written += ToStd(text); });
  // No command here returns -7, so the value shows whether RunCommand wrote to the result.
  int result = -7;
  // The returned bool says whether the command was found, while the command's own code goes into
  // result. The arguments arrive unchanged, with their blanks and quotation marks.
  EXPECT_TRUE(zelm::CommandRegistry::RunCommand(name, u" a \"b\" ", output, result));
  // The stream buffers, so the command's output reaches the callback only with this flush.
  output.Flush();
  EXPECT_EQ(result, 3);
  EXPECT_EQ(written, " a \"b\" ");

  result = -7;
  EXPECT_FALSE(zelm::CommandRegistry::RunCommand(u"platformtestecho", u"", output, result));
  EXPECT_EQ(result, -7) << "unknown names (compared exactly) leave the result alone";

  std::vector<std::string> names;
  std::string help;
  for (const auto& command : zelm::CommandRegistry::GetCommands()) {
    names.push_back(ToStd(command.name));
    if (command.name == name) help = ToStd(command.help);
  }
  // "PlatformTestAnother" was registered last but sorts before "PlatformTestEcho", so listing in
  // registration order would fail here.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Registering a name again must not list it twice; the help text below must be that of the
  // second registration.
  EXPECT_EQ(std::count(names.begin(), names.end(), "PlatformTestEcho"), 1);
  EXPECT_EQ(help, "PlatformTestEcho args - echo");
}

}  // namespace
