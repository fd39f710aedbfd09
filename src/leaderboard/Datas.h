#pragma once
// The player's leaderboard record as it travels to and from the service.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Puzzle::Game::Leaderboard {

class Datas {
public:
    // Field order is also the key order of the wire form.
    std::int32_t id = -1;                 // -1 while not registered
    std::string uname;
    std::int32_t best_score_survival = 0;
    std::int32_t best_score_hive = 0;
    std::int32_t score_level_mode = 0;
    std::int32_t level_level_mode = 0;    // 1-based level reached by winning
    std::int32_t position = -1;           // rank in a top list; -1 in records we build

    /// Registration record: id, name, best scores and level from the stored settings.
    Datas();
    /// Rename record: stored id, the given name, every score 0.
    explicit Datas(std::string name);
    /// Score report: stored id and name, every score 0; the caller fills in one value.
    static Datas Clone();
    /// A record that reads no settings: what a reader starts from before applying keys.
    static Datas Blank();

    /// The wire form: the seven keys in field order, no white space.
    std::string ToJson() const;
    /// Reads an object with the keys in any order. A key left out (or null) gives the
    /// value of Blank(); a value of the wrong type throws std::runtime_error.
    static Datas FromJson(const nlohmann::json& j);
    /// Parses reply text; nullopt with `*error` set when it is not a record.
    static std::optional<Datas> Parse(const std::string& text, std::string* error = nullptr);

    bool operator==(const Datas&) const = default;

private:
    struct NoSettings {};
    explicit Datas(NoSettings) {}
};

}  // namespace Puzzle::Game::Leaderboard
