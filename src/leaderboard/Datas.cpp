/*
 * Fills the player's record from the stored settings and turns records into JSON text and back.
 * Reading runs from Parse through FromJson to ReadInt; the inner two throw on a wrong shape, and
 * Parse turns the exception into nullopt and an error text. FromJson starts from Blank, so a key
 * missing in a reply does not pick up this player's stored values.
 */
#include "leaderboard/Datas.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "definitions/PrefsKeys.h"
#include "platform/Prefs.h"

namespace Puzzle::Game::Leaderboard {

using Puzzle::Game::Definition::Prefs;

Datas::Datas() {
    id = PlayerPrefs::GetInt(Prefs::USE_ID, -1);
    uname = PlayerPrefs::GetString(Prefs::USE_NAME, "Player");
    best_score_survival = PlayerPrefs::GetInt(Prefs::BEST_SCORE_SURVIVAL, 0);
    best_score_hive = PlayerPrefs::GetInt(Prefs::BEST_SCORE_HIVE, 0);
    level_level_mode = PlayerPrefs::GetInt(Prefs::LEVEL_LEVEL, 0);
    score_level_mode = 0;
    position = -1;
}

Datas::Datas(std::string name) {
    id = PlayerPrefs::GetInt(Prefs::USE_ID, -1);
    uname = std::move(name);
}

// The default constructor has already loaded the stored scores and level, so they are set back to
// 0 here; otherwise the report would carry more than the one value the caller fills in.
Datas Datas::Clone() {
    Datas d;
    d.id = PlayerPrefs::GetInt(Prefs::USE_ID, -1);
    d.uname = PlayerPrefs::GetString(Prefs::USE_NAME, "Player");
    d.best_score_survival = 0;
    d.best_score_hive = 0;
    d.score_level_mode = 0;
    d.level_level_mode = 0;
    return d;
}

Datas Datas::Blank() { return Datas(NoSettings{}); }

// ordered_json keeps the order of insertion, so the order of these assignments is the order on the
// wire; the plain json type would sort the keys by name.
std::string Datas::ToJson() const {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["uname"] = uname;
    j["best_score_survival"] = best_score_survival;
    j["best_score_hive"] = best_score_hive;
    j["score_level_mode"] = score_level_mode;
    j["level_level_mode"] = level_level_mode;
    j["position"] = position;
    // A stored name that is not valid UTF-8 must still make a sendable record.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

// Leaves out untouched when the key is missing or null, so the caller's default stands. A number
// such as 12.0 is stored as floating point and is refused as not an integer.
void ReadInt(const nlohmann::json& j, const char* key, std::int32_t& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    bool fits = false;
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
    // number would turn into -1 and wrongly pass the range test.
    if (it->is_number_unsigned()) {
        fits = it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
    } else if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    } else {
        throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    }
    if (!fits) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
    out = std::int32_t(it->get<std::int64_t>());
}

}  // namespace

Datas Datas::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a record must be a JSON object");
    Datas d = Blank();
    ReadInt(j, "id", d.id);
    if (auto it = j.find("uname"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) throw std::runtime_error("\"uname\" is not a string");
        d.uname = it->get<std::string>();
    }
    ReadInt(j, "best_score_survival", d.best_score_survival);
    ReadInt(j, "best_score_hive", d.best_score_hive);
    ReadInt(j, "score_level_mode", d.score_level_mode);
    ReadInt(j, "level_level_mode", d.level_level_mode);
    ReadInt(j, "position", d.position);
    return d;
}

std::optional<Datas> Datas::Parse(const std::string& text, std::string* error) {
    try {
        return FromJson(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace Puzzle::Game::Leaderboard
