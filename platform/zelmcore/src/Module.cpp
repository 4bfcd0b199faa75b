/*
 * Runs registered start-up, reset and shutdown operations in dependency order, and keeps a table
 * of named commands that write to a buffered UTF-16 stream. Registrars add entries to one
 * registry; RunInitializers walks a snapshot of it and records each success, and shutdown and
 * reset work from that record. The registry lock is held while these operations run, whereas a
 * command runs after the table lock is released.
 */
#include "zelmcore/Module.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "zelmcore/Errors.h"

namespace zelm {
namespace {

// A failed initializer is not tried again by later passes until ShutdownInitializers sets it back
// to kPending.
enum class InitState { kPending, kInitialized, kFailed };

struct Initializer {
  const InitializerRegistrar* owner;
  std::string name;
  EInitializerContextFlags contexts;
  InitializerRegistrar::InitOperation init;
  InitializerRegistrar::Operation terminate;
  InitializerRegistrar::Operation reset;
  std::vector<std::string> dependencies;
  InitState state = InitState::kPending;
};
using InitializerPtr = std::shared_ptr<Initializer>;

// Registrars are static objects of other modules and may be built before any
// static of this library: the registry comes into being on first use and is
// never destroyed, so a registrar's destructor always finds it.
struct InitializerRegistry {
  // Recursive: an operation may construct or destroy a registrar.
  std::recursive_mutex mutex;
  std::vector<InitializerPtr> registered;   // in registration order
  std::vector<InitializerPtr> initialized;  // in the order their init succeeded
};

InitializerRegistry& Registry() {
  static InitializerRegistry* const registry = new InitializerRegistry;
  return *registry;
}

// One common bit is enough: masks 0b011 and 0b010 match, 0b001 and 0b010 do not.
bool SharesContext(const Initializer& initializer, EInitializerContextFlags contexts) {
  return (static_cast<std::uint32_t>(initializer.contexts) &
          static_cast<std::uint32_t>(contexts)) != 0;
}

// A missing operation counts as success; an exception is logged and counts as failure.
bool RunInitOperation(Initializer& initializer) {
  try {
    return !initializer.init || initializer.init();
  } catch (...) {
    LogException(std::current_exception());
    return false;
  }
}

void RunOperation(const InitializerRegistrar::Operation& operation) {
  try {
    if (operation) operation();
  } catch (...) {
    LogException(std::current_exception());
  }
}

// One initializer pass: depth-first, so that dependencies run first.
class InitializerPass {
 public:
  // The pass owns its copy of the list, because an operation may construct or destroy a registrar
  // and so change the registry's vector during the walk.
  InitializerPass(std::vector<InitializerPtr> snapshot, EInitializerContextFlags contexts)
      : snapshot_(std::move(snapshot)), contexts_(contexts) {
    for (const InitializerPtr& initializer : snapshot_)
      byName_.emplace(initializer->name, initializer);
  }

  bool Run() {
    bool succeeded = true;
    for (const InitializerPtr& initializer : snapshot_) {
      // A failure is remembered but does not stop the pass, so independent initializers still get
      // their turn.
      if (SharesContext(*initializer, contexts_) && !Initialize(initializer)) succeeded = false;
    }
    return succeeded;
  }

 private:
  // True when the initializer is initialized after the call.
  bool Initialize(const InitializerPtr& initializer) {
    // The state is tested before the contexts, so a dependency initialized by an earlier pass for
    // other contexts still counts as ready.
    if (initializer->state == InitState::kInitialized) return true;
    if (initializer->state == InitState::kFailed) return false;
    if (!SharesContext(*initializer, contexts_)) return false;
    // If A needs B and B needs A, the inner call for A finds it already in visiting_ and returns
    // false, so neither operation runs and both stay pending.
    if (!visiting_.insert(initializer.get()).second) return false;  // a dependency cycle
    const bool ready = DependenciesInitialized(*initializer);
    if (ready) {
      const bool ok = RunInitOperation(*initializer);
      // Only an operation that ran can set kFailed. An initializer held back by its dependencies
      // stays pending and can be tried again by a later pass.
      initializer->state = ok ? InitState::kInitialized : InitState::kFailed;
      // Dependencies were added during the recursion above, so they stand before their dependents
      // in this list; shutdown relies on that.
      if (ok) Registry().initialized.push_back(initializer);
    }
    visiting_.erase(initializer.get());
    return initializer->state == InitState::kInitialized;
  }

  // Initializes the named dependencies in turn and stops at the first that is unknown or cannot be
  // made ready.
  bool DependenciesInitialized(const Initializer& initializer) {
    for (const std::string& name : initializer.dependencies) {
      const auto found = byName_.find(name);
      if (found == byName_.end() || !Initialize(found->second)) return false;
    }
    return true;
  }

  std::vector<InitializerPtr> snapshot_;
  EInitializerContextFlags contexts_;
  std::map<std::string, InitializerPtr> byName_;  // the first registrar of a name
  std::set<const Initializer*> visiting_;
};

struct CommandTable {
  std::mutex mutex;
  std::map<UTF16String, CommandRegistry::Command> commands;
};

CommandTable& Commands() {
  static CommandTable* const table = new CommandTable;
  return *table;
}

}  // namespace

InitializerRegistrar::InitializerRegistrar(const char* name, EInitializerContextFlags contexts,
                                           InitOperation init, Operation terminate, Operation reset,
                                           const Dependencies& dependencies) {
  auto initializer = std::make_shared<Initializer>(Initializer{
      this, name, contexts, std::move(init), std::move(terminate), std::move(reset), {}});
  for (const char* dependency : dependencies) {
    if (dependency != nullptr && *dependency != '\0')
      initializer->dependencies.emplace_back(dependency);
  }
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.registered.push_back(std::move(initializer));
}

// Drops the entry from both lists without running its terminate operation, so a later shutdown or
// reset no longer reaches it.
InitializerRegistrar::~InitializerRegistrar() {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const auto ownedByThis = [this](const InitializerPtr& entry) { return entry->owner == this; };
  std::erase_if(registry.registered, ownedByThis);
  std::erase_if(registry.initialized, ownedByThis);
}

bool RunInitializers(EInitializerContextFlags contexts) {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  return InitializerPass(registry.registered, contexts).Run();
}

void ShutdownInitializers() {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  // The list is moved out first, so an operation that destroys a registrar cannot disturb the
  // loop. Walking it backwards ends dependents before the things they depend on.
  std::vector<InitializerPtr> initialized;
  initialized.swap(registry.initialized);
  for (auto it = initialized.rbegin(); it != initialized.rend(); ++it)
    RunOperation((*it)->terminate);
  // Failed entries return to kPending too, so the next RunInitializers starts afresh.
  for (const InitializerPtr& initializer : registry.registered) {
    initializer->state = InitState::kPending;
  }
}

// Runs the reset operations in initialization order over a copy of the list, and leaves every
// state as it was.
void ResetInitializers() {
  auto& registry = Registry();
  std::lock_guard lock(registry.mutex);
  const std::vector<InitializerPtr> initialized = registry.initialized;
  for (const InitializerPtr& initializer : initialized) RunOperation(initializer->reset);
}

void ExecuteTopLevelFunction(const std::function<void()>& fn, bool* failed) {
  bool threw = false;
  try {
    if (fn) fn();
  } catch (...) {
    threw = true;
    LogException(std::current_exception());
  }
  // Written on success as well, so the caller need not clear the flag beforehand.
  if (failed != nullptr) *failed = threw;
}

// An exception leaving a destructor would end the program, so one thrown by the sink is logged
// instead.
UTF16OutputStream::~UTF16OutputStream() {
  try {
    Flush();
  } catch (...) {
    LogException(std::current_exception());
  }
}

// Widens each byte to one unit without decoding UTF-8. Without the step through unsigned char,
// byte 0xE9 would become 0xFFE9 instead of 0x00E9 where char is signed.
UTF16OutputStream& UTF16OutputStream::operator<<(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    buffer_ += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return *this;
}

UTF16OutputStream& UTF16OutputStream::operator<<(const UTF16String& text) {
  buffer_ += text;
  return *this;
}

UTF16OutputStream& UTF16OutputStream::operator<<(std::int64_t number) {
  return *this << std::to_string(number).c_str();
}

void UTF16OutputStream::Flush() {
  if (buffer_.empty()) return;
  UTF16String text;
  // The buffer is emptied before the sink is called, so a sink that throws does not get the same
  // text again on the next flush. Without a sink the text is dropped.
  text.swap(buffer_);
  if (sink_) sink_(text);
}

void CommandRegistry::RegisterCommandFunction(const UTF16String& name, const UTF16String& help,
                                              CommandFunction function) {
  auto& table = Commands();
  std::lock_guard lock(table.mutex);
  // Registering a name again replaces the earlier command.
  table.commands.insert_or_assign(name, Command{name, help, std::move(function)});
}

// Returns copies in the order of the names, which the caller can use without the lock.
std::vector<CommandRegistry::Command> CommandRegistry::GetCommands() {
  auto& table = Commands();
  std::lock_guard lock(table.mutex);
  std::vector<Command> commands;
  commands.reserve(table.commands.size());
  for (const auto& entry : table.commands) commands.push_back(entry.second);
  return commands;
}

// The return value only says whether the name was found; the command's own outcome goes to result,
// which is left untouched for an unknown name and set to 0 for an empty function.
bool CommandRegistry::RunCommand(const UTF16String& name, const UTF16String& arguments,
                                 UTF16OutputStream& output, int& result) {
  CommandFunction function;
  {
    auto& table = Commands();
    std::lock_guard lock(table.mutex);
    const auto found = table.commands.find(name);
    if (found == table.commands.end()) return false;
    function = found->second.function;
  }
  // Run without the lock: a command may register or list commands.
  result = function ? function(arguments, output) : 0;
  return true;
}

}  // namespace zelm
