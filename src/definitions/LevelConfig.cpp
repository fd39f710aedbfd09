/*
 * Reads, checks and writes the level catalogue. ParseLevelConfig turns text into JSON and then
 * into structs through the from_json hooks, which throw LevelFileError on a wrong type; each
 * nesting level prefixes the message with its position. Content is judged separately:
 * CheckLevelConfig walks the parsed levels and collects every problem instead of stopping at the
 * first. Colours and kinds stay strings in the structs and are resolved to enumeration values only
 * by the checks and by ResolvePlacements. BuiltInLevelConfig supplies a small catalogue without
 * any file.
 */
#include "definitions/LevelConfig.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace Puzzle::Game::Definition {

using nlohmann::json;

namespace {

// ---- reading ----

std::string Describe(const json& value) {
    // Keeps messages short: text over 40 characters is cut to 37 plus "...", which makes 40 again.
    // The JSON type name goes in front, as in: string "abc".
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.type_name()) + " " + text;
}

std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

void RequireObject(const json& j) {
    if (!j.is_object()) throw LevelFileError("must be an object, found " + Describe(j));
}

// An absent member reads as 0, but a member that is present with the wrong type, null included, is
// an error. Out-of-range numbers match no return and fall through to the throw at the end.
int ReadInt(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) return 0;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // The unsigned test must come first: the library's is_number_integer is also true for unsigned
    // values, and reading a huge one as int64 could wrap it to a negative number.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(v);
    } else if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= kMin && v <= kMax) return static_cast<int>(v);
    } else if (it->is_number_float()) {
        // Some editors write whole numbers as 200.0; take those, refuse fractions.
        const double v = it->get<double>();
        // 200.0 becomes 200, while 200.5 differs from its floor and is refused. The range is
        // tested before the cast because converting an out-of-range double to int is undefined.
        if (std::isfinite(v) && v == std::floor(v) && v >= kMin && v <= kMax)
            return static_cast<int>(v);
    }
    throw LevelFileError("member " + Quoted(name) + " must be a 32-bit integer, found " +
                         Describe(*it));
}

// An absent member gives an empty string, which matches no enumeration name later on.
std::string ReadText(const json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) return {};
    if (!it->is_string())
        throw LevelFileError("member " + Quoted(name) + " must be a string, found " +
                             Describe(*it));
    return it->get<std::string>();
}

// An absent list is empty. Each element is converted by the from_json hook of T, and an error
// inside it is rethrown with the list name and index in front, for example: "blockTargetList"[1]
// member "amount" must be a 32-bit integer.
template <typename T>
std::vector<T> ReadList(const json& obj, const char* name) {
    std::vector<T> list;
    auto it = obj.find(name);
    if (it == obj.end()) return list;
    if (!it->is_array())
        throw LevelFileError("member " + Quoted(name) + " must be an array, found " +
                             Describe(*it));
    list.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        try {
            list.push_back((*it)[i].template get<T>());
        } catch (const LevelFileError& e) {
            throw LevelFileError(Quoted(name) + "[" + std::to_string(i) + "] " + e.what());
        }
    }
    return list;
}

// ---- checking ----

std::string LevelPrefix(int index) {
    // Gives both numberings, since indices start at 0 and displayed levels at 1: index 4 reads as
    // "level index 4 (shown as level 5): ".
    return "level index " + std::to_string(index) + " (shown as level " +
           std::to_string(index + 1) + "): ";
}

bool IsPieceColor(BlockColorID c) {
    return static_cast<int>(c) >= static_cast<int>(BlockColorID::BLUE) &&
           static_cast<int>(c) <= static_cast<int>(BlockColorID::YELLOW);
}

// Turns the string entries into typed cells in file order. Only normal blocks and lava stones that
// lie on the board survive; an unreadable colour does not drop the cell but becomes NO_COLOR.
// Repeated coordinates are all kept, so whoever lays the cells decides which one wins.
std::vector<PlacedCell> Resolve(const Target& level, int width, int height, bool logOutside) {
    std::vector<PlacedCell> cells;
    cells.reserve(level.mapBlockCoordinationList.size());
    for (const BlockCordination& entry : level.mapBlockCoordinationList) {
        TilesID kind{};
        if (!TryParse(entry.blockID, kind)) continue;
        if (kind != TilesID::NORMAL_BLOCK && kind != TilesID::LAVA_STONE) continue;
        BlockColorID color = BlockColorID::NO_COLOR;
        if (!TryParse(entry.blockColor, color)) color = BlockColorID::NO_COLOR;
        if (entry.x < 0 || entry.x >= width || entry.y < 0 || entry.y >= height) {
            // LaidBoard passes false here, because CheckLevel reports outside cells itself and a
            // log line would repeat it.
            if (logOutside)
                engine::Log::warning("LevelConfig: pre-placed " + entry.blockID + " at (" +
                                     std::to_string(entry.x) + ", " + std::to_string(entry.y) +
                                     ") lies outside the " + std::to_string(width) + " x " +
                                     std::to_string(height) + " board; skipped");
            continue;
        }
        cells.push_back({entry.x, entry.y, kind, color});
    }
    return cells;
}

// The board after the level's cells are laid: 0 empty, else the kind.
using Board = std::array<std::array<TilesID, kLevelBoardSize>, kLevelBoardSize>;

// When two entries share a cell the later one overwrites the earlier. Resolve has already dropped
// coordinates outside this size, so the indexing stays in range. The first index is the column x,
// the second the row y.
Board LaidBoard(const Target& level) {
    Board board{};
    for (auto& column : board) column.fill(TilesID::EMPTY);
    for (const PlacedCell& c : Resolve(level, kLevelBoardSize, kLevelBoardSize, false))
        board[c.x][c.y] = c.tilesID;
    return board;
}

// Slides a side by side window over the board; the start bounds keep it fully inside. The inner
// loops stop at the first filled cell, and the search stops at the first empty window.
bool HasEmptySquare(const Board& board, int side) {
    for (int x0 = 0; x0 + side <= kLevelBoardSize; ++x0)
        for (int y0 = 0; y0 + side <= kLevelBoardSize; ++y0) {
            bool empty = true;
            for (int x = x0; x < x0 + side && empty; ++x)
                for (int y = y0; y < y0 + side && empty; ++y)
                    empty = board[x][y] == TilesID::EMPTY;
            if (empty) return true;
        }
    return false;
}

// Appends the problems of one level to out, each text starting with the level's position. Nothing
// returns early, so one run lists everything. Only a short block goal list is fatal here; the
// other findings are warnings.
void CheckLevel(const Target& level, int index, std::vector<LevelProblem>& out) {
    const std::string at = LevelPrefix(index);
    auto add = [&](bool fatal, std::string text) {
        out.push_back({index, fatal, at + std::move(text)});
    };

    if (level.blockTargetList.size() < 2)
        add(true, "\"blockTargetList\" has " + std::to_string(level.blockTargetList.size()) +
                      " entries; the board reads two block goals (give an unused one amount 0)");

    if (level.score <= 0) add(false, "score target " + std::to_string(level.score) +
                                         " is not positive");

    // The five goals the board walks, in its order.
    std::vector<std::pair<std::string, int>> goals = {
        {"heart", level.heart}, {"bell", level.bell}, {"lava", level.lava}};
    // The first two entries join the goals counted below. Later ones are reported only when they
    // ask for something, so spare entries with amount 0 pass silently.
    for (std::size_t i = 0; i < level.blockTargetList.size(); ++i) {
        const BlockTarget& goal = level.blockTargetList[i];
        const std::string name = "block goal " + std::to_string(i);
        BlockColorID color{};
        const bool known = TryParse(goal.blockColor, color);
        if (i >= 2) {
            if (goal.amount > 0) add(false, name + " is never read (only two block goals are)");
            continue;
        }
        // Added before the colour is judged, so a goal with an unknown colour still counts towards
        // the limit of two positive goals.
        goals.push_back({goal.blockColor + " blocks", goal.amount});
        if (!known)
            add(false, name + " colour \"" + goal.blockColor +
                           "\" names no BlockColorID member (counted as BLUE)");
        else if (goal.amount > 0 && !IsPieceColor(color))
            add(false, name + " asks for " + goal.blockColor +
                           " blocks; pieces only come in the seven piece colours");
    }
    // Heart 2, lava 1 and GREEN 8 make three positive goals, and the warning lists them as "heart
    // 2, lava 1, GREEN blocks 8".
    int positive = 0;
    std::string positiveNames;
    for (const auto& [name, amount] : goals) {
        if (amount < 0) add(false, name + " amount " + std::to_string(amount) + " is negative");
        if (amount > 0) {
            ++positive;
            if (!positiveNames.empty()) positiveNames += ", ";
            positiveNames += name + " " + std::to_string(amount);
        }
    }
    if (positive > 2)
        add(false, std::to_string(positive) + " goals are positive (" + positiveNames +
                       "); at most two can be counted");

    const auto& cells = level.mapBlockCoordinationList;
    // An unknown blockID ends the checks for that entry, as it will never be laid. A known kind
    // without effect is reported but still goes through the colour and position checks.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const BlockCordination& c = cells[i];
        const std::string name = "cell entry " + std::to_string(i) + " at (" +
                                 std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
        TilesID kind{};
        if (!TryParse(c.blockID, kind)) {
            add(false, name + ": blockID \"" + c.blockID +
                           "\" names no TilesID member; the entry is skipped");
            continue;
        }
        if (kind != TilesID::NORMAL_BLOCK && kind != TilesID::LAVA_STONE)
            add(false, name + ": blockID " + c.blockID + " has no effect on the board");
        BlockColorID color{};
        if (!TryParse(c.blockColor, color))
            add(false, name + ": blockColor \"" + c.blockColor +
                           "\" names no BlockColorID member (reads as NO_COLOR)");
        else if (kind == TilesID::NORMAL_BLOCK && !IsPieceColor(color))
            add(false, name + ": a normal block in " + c.blockColor +
                           " shows that sprite as a plain block");
        // Level index 0 is held to the time board's size for this position check; the board built
        // below uses the level board's size for every index.
        const int limit = index == 0 ? kTimeBoardSize : kLevelBoardSize;
        if (c.x < 0 || c.x >= limit || c.y < 0 || c.y >= limit)
            add(false, name + " lies outside the " + std::to_string(limit) + " x " +
                           std::to_string(limit) + " board" +
                           (index == 0 ? " (the first level is also laid on the time board)"
                                       : ""));
    }

    // Works on the laid board rather than the entry list, so two stones on one cell count once and
    // stones outside the board not at all. That makes the count comparable with the lava goal.
    const Board board = LaidBoard(level);
    int stones = 0;
    for (int x = 0; x < kLevelBoardSize; ++x)
        for (int y = 0; y < kLevelBoardSize; ++y)
            if (board[x][y] == TilesID::LAVA_STONE) ++stones;
    if (level.lava > stones)
        add(false, "lava goal " + std::to_string(level.lava) + " but only " +
                       std::to_string(stones) + " lava stones are laid (no others appear)");
    // A row is one y across all x, a column one x across all y. Any kind but EMPTY fills a cell,
    // stones included.
    for (int y = 0; y < kLevelBoardSize; ++y) {
        bool full = true;
        for (int x = 0; x < kLevelBoardSize; ++x) full = full && board[x][y] != TilesID::EMPTY;
        if (full) add(false, "row " + std::to_string(y) + " starts full");
    }
    for (int x = 0; x < kLevelBoardSize; ++x) {
        bool full = true;
        for (int y = 0; y < kLevelBoardSize; ++y) full = full && board[x][y] != TilesID::EMPTY;
        if (full) add(false, "column " + std::to_string(x) + " starts full");
    }
    if (!HasEmptySquare(board, 3))
        add(false, "no empty 3 x 3 area is left; the first pieces may not fit");
}

// ---- built-in catalogue ----

BlockTarget Goal(const char* color, int amount) { return {color, amount}; }
BlockCordination Cell(int x, int y, const char* id, const char* color) {
    return {x, y, id, color};
}

}  // namespace

// ---- JSON hooks ----

void from_json(const json& j, BlockTarget& out) {
    // The library's find returns end() on a value that is not an object, so without this test a
    // number or string in the list would quietly read as an entry of defaults.
    RequireObject(j);
    out.blockColor = ReadText(j, "blockColor");
    out.amount = ReadInt(j, "amount");
}

void from_json(const json& j, BlockCordination& out) {
    RequireObject(j);
    out.x = ReadInt(j, "x");
    out.y = ReadInt(j, "y");
    out.blockID = ReadText(j, "blockID");
    out.blockColor = ReadText(j, "blockColor");
}

// Missing numbers become 0 and missing lists empty, so an empty object parses as a level;
// CheckLevel then reports its missing block goals as fatal.
void from_json(const json& j, Target& out) {
    RequireObject(j);
    out.score = ReadInt(j, "score");
    out.heart = ReadInt(j, "heart");
    out.bell = ReadInt(j, "bell");
    out.lava = ReadInt(j, "lava");
    out.blockTargetList = ReadList<BlockTarget>(j, "blockTargetList");
    out.mapBlockCoordinationList = ReadList<BlockCordination>(j, "mapBlockCoordinationList");
}

// Fills a local first and moves it into out at the end, so a bad level leaves out unchanged. A
// missing "listTarget" is accepted as an empty list here and reported as fatal by
// CheckLevelConfig.
void from_json(const json& j, LevelConfig& out) {
    if (!j.is_object()) throw LevelFileError("the file must be an object, found " + Describe(j));
    LevelConfig parsed;
    auto it = j.find("listTarget");
    if (it != j.end()) {
        if (!it->is_array())
            throw LevelFileError("member \"listTarget\" must be an array, found " +
                                 Describe(*it));
        parsed.listTarget.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            try {
                parsed.listTarget.push_back((*it)[i].get<Target>());
            } catch (const LevelFileError& e) {
                // Completes the path in the message: the level prefix comes first, then the list
                // and index added by ReadList, then the member at fault.
                throw LevelFileError(LevelPrefix(static_cast<int>(i)) + e.what());
            }
        }
    }
    out = std::move(parsed);
}

// Uses the same member names as the from_json hooks, so written text can be read back. Names and
// numbers must be changed in both places together.
void to_json(json& j, const BlockTarget& in) {
    j = json{{"blockColor", in.blockColor}, {"amount", in.amount}};
}

void to_json(json& j, const BlockCordination& in) {
    j = json{{"x", in.x}, {"y", in.y}, {"blockID", in.blockID}, {"blockColor", in.blockColor}};
}

void to_json(json& j, const Target& in) {
    j = json{{"score", in.score},
             {"heart", in.heart},
             {"bell", in.bell},
             {"lava", in.lava},
             {"blockTargetList", in.blockTargetList},
             {"mapBlockCoordinationList", in.mapBlockCoordinationList}};
}

// The double braces matter: a list holding one name and value pair becomes an object, while single
// braces would make a two-element array.
void to_json(json& j, const LevelConfig& in) { j = json{{"listTarget", in.listTarget}}; }

// Works in two stages, syntax and then structure, so the message tells which one failed. On
// failure out keeps its old value and error is set; on success error is not touched. Content
// problems do not make it fail, so run CheckLevelConfig on the result.
bool ParseLevelConfig(const std::string& text, LevelConfig& out, std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag.
        std::string what = e.what();
        if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        error = "not valid JSON: " + what;
        return false;
    }
    try {
        LevelConfig parsed = doc.get<LevelConfig>();
        out = std::move(parsed);
        return true;
    } catch (const LevelFileError& e) {
        error = e.what();
    } catch (const json::exception& e) {
        error = e.what();
    }
    return false;
}

// An empty catalogue gives one fatal problem with index -1, meaning the whole file rather than a
// level.
std::vector<LevelProblem> CheckLevelConfig(const LevelConfig& config) {
    std::vector<LevelProblem> problems;
    if (config.listTarget.empty())
        problems.push_back({-1, true, "\"listTarget\" holds no level"});
    for (std::size_t i = 0; i < config.listTarget.size(); ++i)
        CheckLevel(config.listTarget[i], static_cast<int>(i), problems);
    return problems;
}

// Keeps only the texts, so the fatal flag is lost; callers that must tell errors from warnings
// need CheckLevelConfig.
std::vector<std::string> ValidateLevelConfig(const LevelConfig& config) {
    std::vector<std::string> texts;
    for (LevelProblem& p : CheckLevelConfig(config)) texts.push_back(std::move(p.text));
    return texts;
}

// Unlike the checks, this logs a warning for each cell outside the given board size before
// skipping it.
std::vector<PlacedCell> ResolvePlacements(const Target& level, int boardWidth, int boardHeight) {
    return Resolve(level, boardWidth, boardHeight, true);
}

LevelConfig BuiltInLevelConfig() {
    // Plain levels that cannot go wrong; the first has no cells, as the time board lays it.
    LevelConfig config;
    // Takes exactly two block goals, so every built-in level meets the one fatal per-level check.
    // Unused goals are passed with amount 0.
    auto level = [&](int score, int heart, int bell, int lava, BlockTarget one, BlockTarget two,
                     std::vector<BlockCordination> cells) {
        config.listTarget.push_back(
            {score, heart, bell, lava, {std::move(one), std::move(two)}, std::move(cells)});
    };
    level(150, 0, 0, 0, Goal("BLUE", 0), Goal("RED", 0), {});
    level(200, 2, 0, 0, Goal("BLUE", 0), Goal("RED", 0), {});
    level(250, 0, 0, 0, Goal("RED", 6), Goal("BLUE", 0),
          {Cell(3, 0, "NORMAL_BLOCK", "RED"), Cell(4, 0, "NORMAL_BLOCK", "RED"),
           Cell(5, 0, "NORMAL_BLOCK", "RED"), Cell(6, 0, "NORMAL_BLOCK", "RED")});
    // The lava goal of 2 matches the two stones laid, as no others appear during play. With the
    // bell goal this level already uses both of the countable goals, so its block goals stay at 0.
    level(300, 0, 2, 2, Goal("BLUE", 0), Goal("RED", 0),
          {Cell(2, 4, "LAVA_STONE", "LAVA_STONE"), Cell(7, 4, "LAVA_STONE", "LAVA_STONE")});
    level(400, 3, 0, 0, Goal("GREEN", 8), Goal("BLUE", 0),
          {Cell(0, 0, "NORMAL_BLOCK", "GREEN"), Cell(9, 0, "NORMAL_BLOCK", "GREEN"),
           Cell(0, 9, "NORMAL_BLOCK", "GREEN"), Cell(9, 9, "NORMAL_BLOCK", "GREEN")});
    return config;
}

}  // namespace Puzzle::Game::Definition
