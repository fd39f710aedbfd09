// Script driver state field of the leaderboard client.
#include <nlohmann/json.hpp>

#include "devtools/ScriptDriver.h"
#include "leaderboard/HttpController.h"

namespace Puzzle::Test {

void AddLeaderboardDriverFields(ScriptDriver& d) {
    d.addStreamField("requests", [] {
        nlohmann::json list = nlohmann::json::array();
        for (auto& r : Puzzle::Game::Leaderboard::HttpController::TakeSentRequests())
            list.push_back(std::move(r));
        return list;
    });
}

}  // namespace Puzzle::Test
