// Script driver hooks of the advert layer: the `ads MODE` command and the `toasts` field.
#include <nlohmann/json.hpp>

#include "devtools/ScriptDriver.h"
#include "platform/ads/TestAdNetwork.h"
#include "shell/CommonUtils.h"

namespace Puzzle::Test {

void AddAdsDriverCommands(ScriptDriver& d) {
    d.addCommand("ads", [](const std::vector<std::string>& a) -> std::string {
        engine::ads::NetworkMode mode;
        if (a.size() != 1 || !engine::ads::parseNetworkMode(a[0], mode)) return "usage: ads ready|notready|offline";
        engine::ads::network();  // the network may not be made yet
        auto* net = engine::ads::TestAdNetwork::current();
        if (!net) return "the advert network of this build is not the local test network";
        net->setMode(mode);
        return {};
    });
    d.addStreamField("toasts", [] { return nlohmann::json(Game::Common::CommonUtils::TakeShownToasts()); });
}

}  // namespace Puzzle::Test
