#pragma once
// The level file records ("LevelConfig" resource) and the checks around them.
//
// The records keep enumeration values as the texts the file writes ("RED", "LAVA_STONE");
// readers turn them into enumerations with TryParse when they use them, so a bad name
// only affects the one cell or goal that carries it.
//
// Reading is by exact member name. A member missing from an object reads as 0 (numbers),
// "" (texts) or an empty list; unknown members are ignored. A member of the wrong JSON
// type (a text where a number belongs, a number that is not a 32-bit integer) makes the
// whole file unreadable.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "definitions/Definitions.h"

namespace Puzzle::Game::Definition {

/// A coloured-block goal: clear `amount` blocks of `blockColor`; 0 = slot not in use.
struct BlockTarget {
    std::string blockColor;
    int amount = 0;
};

/// One pre-placed cell: column `x`, row `y`.
struct BlockCordination {
    int x = 0;
    int y = 0;
    std::string blockID;
    std::string blockColor;
};

/// One level. Entries 0 and 1 of `blockTargetList` are the two block goals.
struct Target {
    int score = 0;
    int heart = 0;
    int bell = 0;
    int lava = 0;
    std::vector<BlockTarget> blockTargetList;
    std::vector<BlockCordination> mapBlockCoordinationList;
};

/// The whole file: one entry per level in playing order.
struct LevelConfig {
    std::vector<Target> listTarget;
};

/// A level file member of the wrong JSON type; the text names the member.
struct LevelFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// JSON by field name (nlohmann ADL hooks). from_json throws LevelFileError on a member of
// the wrong type; to_json writes every member.
void from_json(const nlohmann::json& j, BlockTarget& out);
void from_json(const nlohmann::json& j, BlockCordination& out);
void from_json(const nlohmann::json& j, Target& out);
void from_json(const nlohmann::json& j, LevelConfig& out);
void to_json(nlohmann::json& j, const BlockTarget& in);
void to_json(nlohmann::json& j, const BlockCordination& in);
void to_json(nlohmann::json& j, const Target& in);
void to_json(nlohmann::json& j, const LevelConfig& in);

/// Parses the level file text. On failure returns false, leaves `out` alone and puts a
/// one-line reason into `error` (JSON syntax with its byte offset, or the level index
/// and member that has the wrong type).
bool ParseLevelConfig(const std::string& text, LevelConfig& out, std::string& error);

/// Board sizes the level file has to respect.
inline constexpr int kLevelBoardSize = 10;  // level mode
inline constexpr int kTimeBoardSize = 8;    // time mode also lays the first level's cells

/// One broken rule of the level file.
struct LevelProblem {
    int level = -1;  // level index, -1 for the file as a whole
    /// The board set-up cannot run with it (fewer than two block goals, no level at all);
    /// the other problems play, only not as the author meant.
    bool fatal = false;
    std::string text;  // "level index 4 (shown as level 5): ..."
};

/// Every broken rule, in level order.
std::vector<LevelProblem> CheckLevelConfig(const LevelConfig& config);

/// The texts of CheckLevelConfig; empty for a file that keeps every rule.
std::vector<std::string> ValidateLevelConfig(const LevelConfig& config);

/// A pre-placed cell that has an effect on the board.
struct PlacedCell {
    int x = 0;
    int y = 0;
    TilesID tilesID = TilesID::NORMAL_BLOCK;  // NORMAL_BLOCK or LAVA_STONE
    BlockColorID color = BlockColorID::NO_COLOR;
};

/// The cells a level lays on a board of the given size, in list order; the board applies
/// them in this order, so a later entry for the same cell overwrites an earlier one.
/// Entries whose blockID names no TilesID member, or a kind other than NORMAL_BLOCK and
/// LAVA_STONE, are left out; an unknown colour reads as NO_COLOR. Entries outside the
/// board are left out with a warning in the log.
std::vector<PlacedCell> ResolvePlacements(const Target& level, int boardWidth, int boardHeight);

/// The catalogue played when the level file cannot be used: a few plain levels that keep
/// every rule.
LevelConfig BuiltInLevelConfig();

}  // namespace Puzzle::Game::Definition
