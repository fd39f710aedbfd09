/*
 * Turns a top-list reply into two lists of records. Parse wraps the throwing FromJson and reports
 * failure as nullopt with an error text, while the individual records are read by Datas::FromJson.
 */
#include "leaderboard/ListDatas.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Puzzle::Game::Leaderboard {

namespace {
std::vector<Datas> ReadRecords(const nlohmann::json& j, const char* key) {
    std::vector<Datas> out;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
    out.reserve(it->size());
    // A single malformed record throws out of the loop and so rejects the whole reply; no partly
    // filled list reaches the caller.
    for (const auto& rec : *it) out.push_back(Datas::FromJson(rec));
    return out;
}
}  // namespace

ListDatas ListDatas::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a top list must be a JSON object");
    ListDatas l;
    l.list = ReadRecords(j, "list");
    l.my_index = ReadRecords(j, "my_index");
    return l;
}

std::optional<ListDatas> ListDatas::Parse(const std::string& text, std::string* error) {
    try {
        return FromJson(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Puzzle::Game::Leaderboard
