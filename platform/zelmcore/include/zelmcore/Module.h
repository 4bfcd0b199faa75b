// Module initializers, top-level tasks and the console command registry.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zelmcore/Strings.h"

namespace zelm {

// Contexts in which an initializer runs; the host's initializer pass names one.
enum EInitializerContextFlags : std::uint32_t {
  kInitializerContextNone = 0,
  kInitializerContextHeadless = 1,
  kInitializerContextUI = 2,
  kInitializerContextApplication = 4,
};

// Registers a module initializer for the host's initializer pass. Registrars
// are static objects of the modules; the registration lives as long as the
// registrar.
class InitializerRegistrar {
 public:
  using InitOperation = std::function<bool()>;
  using Operation = std::function<void()>;
  static constexpr std::size_t kMaxDependencies = 16;
  using Dependencies = std::array<const char*, kMaxDependencies>;

  // name: unique module name; init runs once in a matching pass; terminate
  // runs in the shutdown pass after a successful init; reset runs when the
  // host resets modules (ResetInitializers). Empty operations are skipped.
  // Dependencies are names of initializers that must run first; null or
  // empty entries are ignored. name and the dependency names are copied.
  InitializerRegistrar(const char* name, EInitializerContextFlags contexts, InitOperation init,
                       Operation terminate, Operation reset, const Dependencies& dependencies);
  ~InitializerRegistrar();
  InitializerRegistrar(const InitializerRegistrar&) = delete;
  InitializerRegistrar& operator=(const InitializerRegistrar&) = delete;
};

// The host's initializer pass: runs, once each, the init operations of the
// registrars whose contexts share a bit with contexts, dependencies first.
// Returns false when an init operation failed (returned false or threw; the
// exception goes to LogException) or a dependency is missing.
// An initializer is tried at most once until the next shutdown pass: one that
// succeeded is not run again, one that failed is not retried. An initializer
// whose dependency is not registered, failed, lies outside this pass's
// contexts without having been initialized before, or belongs to a dependency
// cycle is not run; it stays pending and a later pass may run it.
bool RunInitializers(EInitializerContextFlags contexts);
// Runs the terminate operations of the initialized modules in reverse order
// of their initialization; afterwards every registrar is pending again.
void ShutdownInitializers();
// Runs the reset operations of the initialized modules in initialization order.
void ResetInitializers();

// Runs fn as a top-level task on the calling thread. An exception that
// escapes fn goes to LogException; *failed, when given, tells whether one did.
void ExecuteTopLevelFunction(const std::function<void()>& fn, bool* failed = nullptr);

// A console's output: text is buffered and handed to the sink on Flush. Not
// copyable: a copy would hand the same buffered text to the sink twice.
class UTF16OutputStream {
 public:
  using Sink = std::function<void(const UTF16String&)>;
  explicit UTF16OutputStream(Sink sink) : sink_(std::move(sink)) {}
  // Flushes; an exception from the sink goes to LogException.
  ~UTF16OutputStream();
  UTF16OutputStream(const UTF16OutputStream&) = delete;
  UTF16OutputStream& operator=(const UTF16OutputStream&) = delete;

  // Narrow text (zero-terminated, not null) is widened byte by byte: each
  // byte becomes the UTF-16 unit of the same value.
  UTF16OutputStream& operator<<(const char* text);
  UTF16OutputStream& operator<<(const UTF16String& text);
  // Signed decimal.
  UTF16OutputStream& operator<<(std::int64_t number);
  // Hands the buffered text, if any, to the sink (a null sink drops it) and
  // empties the buffer.
  void Flush();

 private:
  Sink sink_;
  UTF16String buffer_;
};

// The registry of console commands.
class CommandRegistry {
 public:
  using CommandFunction =
      std::function<int(const UTF16String& arguments, UTF16OutputStream& output)>;
  struct Command {
    UTF16String name;
    UTF16String help;
    CommandFunction function;
  };

  // Adds a command; a command registered again under the same name replaces it.
  static void RegisterCommandFunction(const UTF16String& name, const UTF16String& help,
                                      CommandFunction function);
  // The registered commands, ordered by name.
  static std::vector<Command> GetCommands();
  // Runs the named command on this thread, without holding the registry's
  // lock; false when there is none (result untouched).
  static bool RunCommand(const UTF16String& name, const UTF16String& arguments,
                         UTF16OutputStream& output, int& result);
};

}  // namespace zelm
