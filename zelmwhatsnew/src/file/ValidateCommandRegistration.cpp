// The module's registration: at the host's initializer pass it adds the
// "ValidateWhatsNew" console command.
#include <array>

#include "file/ValidateCommand.h"
#include "zelmcore/Module.h"

namespace zelmwhatsnew {
namespace {

// These three are built in this order during static initialisation: the
// registrar's init operation refers to the two texts above it.
const UTF16String kValidateCommandName = u"ValidateWhatsNew";
const UTF16String kValidateCommandHelp =
    kValidateCommandName +
    u" filepath - Parse a What's New file to validate changes before commiting to version control";

bool RegisterValidateCommand() {
  zelm::CommandRegistry::RegisterCommandFunction(
      kValidateCommandName, kValidateCommandHelp,
      [](const UTF16String& arguments, zelm::UTF16OutputStream& output) {
        ValidateCommand::Execute(arguments, output);
        return 0;
      });
  return true;
}

zelm::InitializerRegistrar::Dependencies NoDependencies() {
  zelm::InitializerRegistrar::Dependencies dependencies;
  dependencies.fill("");
  return dependencies;
}

const zelm::InitializerRegistrar kRegistrar("zelmwhatsnew.FeatureListData",
                                            zelm::kInitializerContextApplication,
                                            RegisterValidateCommand, {}, {}, NoDependencies());

}  // namespace

const UTF16String& ValidateCommandName() { return kValidateCommandName; }
const UTF16String& ValidateCommandHelp() { return kValidateCommandHelp; }

}  // namespace zelmwhatsnew
