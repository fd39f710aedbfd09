// Each game area adds its own driver commands and state fields here.
#include "devtools/ScriptDriver.h"

namespace Puzzle::Test {

void AddBoardDriverCommands(ScriptDriver& d);
void AddLeaderboardDriverFields(ScriptDriver& d);
void AddAdsDriverCommands(ScriptDriver& d);
void AddLevelDriverFields(ScriptDriver& d);

void InstallDriverExtensions(ScriptDriver& d) {
    AddBoardDriverCommands(d);
    AddLeaderboardDriverFields(d);
    AddAdsDriverCommands(d);
    AddLevelDriverFields(d);
}

}  // namespace Puzzle::Test
