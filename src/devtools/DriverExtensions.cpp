// Each game area adds its own driver commands and state fields here.
#include "devtools/ScriptDriver.h"

namespace Puzzle::Test {

void InstallDriverExtensions(ScriptDriver&) {}

}  // namespace Puzzle::Test
