#pragma once
// A top-list reply: the ranked records and the requester's own one.
#include <optional>
#include <string>
#include <vector>

#include "leaderboard/Datas.h"

namespace Puzzle::Game::Leaderboard {

struct ListDatas {
    std::vector<Datas> list;      // rank order, best first
    std::vector<Datas> my_index;  // first element: the requester's record with its position

    /// Reads {"list":[…],"my_index":[…]} with the keys in any order; a key left out (or
    /// null) gives an empty list; anything else of the wrong shape throws std::runtime_error.
    static ListDatas FromJson(const nlohmann::json& j);
    /// Parses reply text; nullopt with `*error` set when it is not a top list.
    static std::optional<ListDatas> Parse(const std::string& text, std::string* error = nullptr);
};

}  // namespace Puzzle::Game::Leaderboard
