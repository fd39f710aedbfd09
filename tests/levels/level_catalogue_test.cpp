// Reading the level file: records by field name, the pre-placed cell rules, the checks,
// and what the catalogue does with a file it cannot use.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/LevelConfig.h"
#include "definitions/LevelManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "support/HeadlessWorld.h"

namespace {

using namespace Puzzle::Game::Definition;

// A failed parse is recorded with its reason but does not stop the test: the caller goes on with
// whatever `config` holds. That is why callers reach into the result with `at()` or assert its
// size first. The config is returned by value, so a check can be chained straight onto the call.
LevelConfig Parse(const std::string& text) {
    LevelConfig config;
    std::string error;
    EXPECT_TRUE(ParseLevelConfig(text, config, error)) << error;
    return config;
}

// The mirror of `Parse`: here a successful parse is the failure, and the offending text is
// printed. The reason is returned so that the caller can search it for the names it should
// mention.
std::string ParseError(const std::string& text) {
    LevelConfig config;
    std::string error;
    EXPECT_FALSE(ParseLevelConfig(text, config, error)) << text;
    return error;
}

// A level that keeps every rule; the cases below break one thing at a time.
Target PlainLevel() {
    // Two block goals are needed even when their amounts are zero, because a list of one is a
    // fatal problem in the checks. The score is positive because a score of 0 is reported too.
    // Changing either would make every case built on this level start out broken.
    return {300, 0, 0, 0, {{"RED", 0}, {"BLUE", 0}}, {}};
}

// Kind and colour stay plain text, as in the file, so a test can pass names that match no enum
// member, such as "PURPLE" or "Lava_Stone". Nothing is checked here; coordinates may lie off the
// board.
BlockCordination Cell(int x, int y, const char* id, const char* color) {
    return {x, y, id, color};
}

// ---- records ----

TEST(LevelRecords, ReadByFieldNameInAnyOrder) {
    // The members are shuffled at each depth: the cell lists its colour first and `x` last, and
    // the two block goals disagree on their order. A reader that went by position would mix these
    // up.
    const LevelConfig config = Parse(R"({"listTarget": [
        {"mapBlockCoordinationList": [{"blockColor": "NO_COLOR", "blockID": "LAVA_STONE",
                                       "y": 7, "x": 3}],
         "blockTargetList": [{"amount": 10, "blockColor": "RED"},
                             {"blockColor": "BLUE", "amount": 0}],
         "lava": 0, "bell": 0, "heart": 3, "score": 200}]})");
    ASSERT_EQ(config.listTarget.size(), 1u);
    const Target& t = config.listTarget[0];
    EXPECT_EQ(t.score, 200);
    EXPECT_EQ(t.heart, 3);
    EXPECT_EQ(t.bell, 0);
    EXPECT_EQ(t.lava, 0);
    ASSERT_EQ(t.blockTargetList.size(), 2u);
    EXPECT_EQ(t.blockTargetList[0].blockColor, "RED");
    EXPECT_EQ(t.blockTargetList[0].amount, 10);
    EXPECT_EQ(t.blockTargetList[1].blockColor, "BLUE");
    EXPECT_EQ(t.blockTargetList[1].amount, 0);
    ASSERT_EQ(t.mapBlockCoordinationList.size(), 1u);
    const BlockCordination& c = t.mapBlockCoordinationList[0];
    EXPECT_EQ(c.x, 3);
    EXPECT_EQ(c.y, 7);
    EXPECT_EQ(c.blockID, "LAVA_STONE");
    EXPECT_EQ(c.blockColor, "NO_COLOR");
    // Hearts 3 and red 10 are the two goals; nothing else is asked of the file.
    EXPECT_TRUE(ValidateLevelConfig(config).empty());
}

// Absence is not an error at any depth, from a cell without coordinates up to a document without
// `listTarget`. The reader fills in 0, an empty string or an empty list, and it is left to the
// later checks to object to the values.
TEST(LevelRecords, MissingMembersReadAsZeroAndEmpty) {
    // Names are exact: "Score" is some other member and is ignored.
    const LevelConfig config =
        Parse(R"({"listTarget": [{"Score": 900, "blockTargetList": [{}, {"amount": 4}],
                                  "mapBlockCoordinationList": [{"blockID": "NORMAL_BLOCK"}]}]})");
    // `at()` throws when the record is missing, so a reader that drops entries fails this test
    // instead of reading past the end of a vector.
    const Target& t = config.listTarget.at(0);
    EXPECT_EQ(t.score, 0);
    EXPECT_EQ(t.heart, 0);
    EXPECT_EQ(t.blockTargetList.at(0).blockColor, "");
    EXPECT_EQ(t.blockTargetList.at(0).amount, 0);
    EXPECT_EQ(t.blockTargetList.at(1).amount, 4);
    const BlockCordination& c = t.mapBlockCoordinationList.at(0);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.blockColor, "");
    EXPECT_TRUE(Parse(R"({"listTarget": [{}]})").listTarget.at(0).blockTargetList.empty());
    EXPECT_TRUE(Parse("{}").listTarget.empty());
}

// 200.0 is a floating-point value to the JSON library, yet it loses nothing as an integer and is
// accepted. The boundary is tested in the next test, where 200.5 is refused.
TEST(LevelRecords, WholeNumbersWrittenAsDecimalsAreTaken) {
    EXPECT_EQ(Parse(R"({"listTarget": [{"score": 200.0}]})").listTarget.at(0).score, 200);
}

// Each case lists fragments that the error must contain, not the full sentence, so the wording can
// change as long as the level index, the member and the expected type are still named.
TEST(LevelRecords, WrongTypesNameTheLevelAndMember) {
    struct Case {
        const char* text;
        std::vector<const char*> mentions;
    };
    // 4294967296 is 2 to the power 32: cut down to 32 bits it would silently become 0, so it has
    // to be refused before narrowing. The `null` case differs from a missing member: a missing `x`
    // reads as 0, while an explicit `null` is an error. Empty records come before some bad ones so
    // that the reported index must be counted and cannot just be 0.
    const Case cases[] = {
        {"{\"listTarget\": [", {"not valid JSON"}},
        {"", {"not valid JSON"}},
        {"[1, 2]", {"must be an object"}},
        {R"({"listTarget": {"score": 1}})", {"\"listTarget\"", "array"}},
        {R"({"listTarget": [{}, {"score": "200"}]})", {"level index 1", "\"score\"", "integer"}},
        {R"({"listTarget": [{"score": 200.5}]})", {"level index 0", "\"score\""}},
        {R"({"listTarget": [{"lava": 4294967296}]})", {"\"lava\"", "32-bit"}},
        {R"({"listTarget": [{}, {}, {"blockTargetList": [{"blockColor": 4}]}]})",
         {"level index 2", "\"blockTargetList\"[0]", "\"blockColor\"", "string"}},
        {R"({"listTarget": [{"mapBlockCoordinationList": [{}, {"x": null}]}]})",
         {"\"mapBlockCoordinationList\"[1]", "\"x\""}},
        {R"({"listTarget": [7]})", {"level index 0", "object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = ParseError(c.text);
        for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
    }
}

// Writing is checked in two ways: one cell against a hand-written object, then the whole document
// through text and back. The second check alone would miss a member name that the writer and the
// reader both got wrong.
TEST(LevelRecords, WriteBackTheSameDocument) {
    LevelConfig config;
    config.listTarget.push_back(PlainLevel());
    config.listTarget[0].mapBlockCoordinationList.push_back(Cell(2, 3, "NORMAL_BLOCK", "RED"));
    const nlohmann::json j = config;
    EXPECT_EQ(j["listTarget"][0]["mapBlockCoordinationList"][0],
              nlohmann::json::parse(
                  R"({"x": 2, "y": 3, "blockID": "NORMAL_BLOCK", "blockColor": "RED"})"));
    // Both sides are compared as JSON, so member order does not matter and the config structs need
    // no comparison of their own.
    EXPECT_EQ(nlohmann::json(Parse(j.dump())), j);
}

// ---- pre-placed cells ----

TEST(Placements, FollowTheCellRules) {
    // An empty `laid` means that the entry must produce no cell at all, which is different from
    // producing an EMPTY one that would wipe what lies beneath.
    struct Case {
        const char* what;
        BlockCordination entry;
        std::optional<PlacedCell> laid;
    };
    // The two kinds treat colour differently: a lava stone ignores it, while a block with an
    // unknown colour is still laid, as NO_COLOR. An unknown kind, by contrast, drops the entry.
    // Matching is exact in both fields, so "Red" is not RED.
    const Case cases[] = {
        {"lava stone whatever its colour", Cell(3, 7, "LAVA_STONE", "NO_COLOR"),
         PlacedCell{3, 7, TilesID::LAVA_STONE, BlockColorID::NO_COLOR}},
        {"normal block", Cell(2, 3, "NORMAL_BLOCK", "GREEN"),
         PlacedCell{2, 3, TilesID::NORMAL_BLOCK, BlockColorID::GREEN}},
        {"unknown colour", Cell(2, 3, "NORMAL_BLOCK", "PURPLE"),
         PlacedCell{2, 3, TilesID::NORMAL_BLOCK, BlockColorID::NO_COLOR}},
        {"colour names are case-sensitive", Cell(2, 3, "NORMAL_BLOCK", "Red"),
         PlacedCell{2, 3, TilesID::NORMAL_BLOCK, BlockColorID::NO_COLOR}},
        {"a heart changes nothing", Cell(1, 1, "HEART", "RED"), std::nullopt},
        {"a bomb changes nothing", Cell(1, 1, "BOMB_MINE", "RED"), std::nullopt},
        {"EMPTY changes nothing", Cell(1, 1, "EMPTY", "RED"), std::nullopt},
        {"mixed-case kind is skipped", Cell(1, 1, "Lava_Stone", "NO_COLOR"), std::nullopt},
        {"missing kind is skipped", Cell(1, 1, "", "RED"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target level = PlainLevel();
        level.mapBlockCoordinationList = {c.entry};
        const auto cells = ResolvePlacements(level, 10, 10);
        // This branch must leave the iteration, since the checks below dereference `laid`.
        if (!c.laid) {
            EXPECT_TRUE(cells.empty());
            continue;
        }
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0].x, c.laid->x);
        EXPECT_EQ(cells[0].y, c.laid->y);
        EXPECT_EQ(cells[0].tilesID, c.laid->tilesID);
        EXPECT_EQ(cells[0].color, c.laid->color);
    }
}

// Cell (4, 4) goes from block to stone and (5, 5) from stone to block, so neither kind wins by
// rank; only list order decides. The trailing HEART at (5, 5) yields no cell and therefore must
// not undo the block before it.
TEST(Placements, LaterEntryForTheSameCellWins) {
    Target level = PlainLevel();
    level.mapBlockCoordinationList = {Cell(4, 4, "NORMAL_BLOCK", "RED"),
                                      Cell(5, 5, "LAVA_STONE", "LAVA_STONE"),
                                      Cell(4, 4, "LAVA_STONE", "NO_COLOR"),
                                      Cell(5, 5, "NORMAL_BLOCK", "BLUE"),
                                      Cell(5, 5, "HEART", "RED")};
    // Laid the way the board lays them: in order, each overwriting the cell.
    std::array<std::array<TilesID, 10>, 10> board{};
    // The indices go into the array unchecked, which relies on `ResolvePlacements` having dropped
    // everything outside 10 x 10. The test holds whether the function returns overwritten entries
    // or only the final ones.
    for (const PlacedCell& c : ResolvePlacements(level, 10, 10)) board[c.x][c.y] = c.tilesID;
    EXPECT_EQ(board[4][4], TilesID::LAVA_STONE);
    EXPECT_EQ(board[5][5], TilesID::NORMAL_BLOCK);
}

TEST(Placements, CellsOutsideTheBoardAreSkippedWithALogLine) {
    Target level = PlainLevel();
    level.mapBlockCoordinationList = {Cell(9, 9, "NORMAL_BLOCK", "RED"),
                                      Cell(10, 0, "NORMAL_BLOCK", "RED"),
                                      Cell(-1, 3, "LAVA_STONE", "LAVA_STONE"),
                                      Cell(7, 7, "NORMAL_BLOCK", "RED")};
    engine::Log::setEcho(false);
    // `takeNew` hands over the lines logged since its last call, so this empties the log and the
    // counts below belong to one call each.
    engine::Log::takeNew();
    // (9, 9) and (7, 7) fit, as indices run from 0 to 9. (10, 0) is one too far and (-1, 3) is
    // negative, so two cells remain and two lines are logged.
    EXPECT_EQ(ResolvePlacements(level, 10, 10).size(), 2u);
    EXPECT_EQ(engine::Log::takeNew().size(), 2u);
    // The time board is 8 x 8: (9, 9) does not fit there either.
    const auto onTimeBoard = ResolvePlacements(level, 8, 8);
    // On 8 x 8 the highest index is 7, so (7, 7) alone survives and the other three entries log a
    // line each. Lines follow list order, which is why the first must name (9, 9).
    ASSERT_EQ(onTimeBoard.size(), 1u);
    EXPECT_EQ(onTimeBoard[0].x, 7);
    const auto lines = engine::Log::takeNew();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].text.find("(9, 9)"), std::string::npos) << lines[0].text;
}

// ---- checks ----

TEST(LevelChecks, EachBrokenRuleIsReportedOnce) {
    // `breakIt` is a plain function pointer, so the lambdas below cannot capture anything; each
    // one has to carry its own numbers.
    struct Case {
        const char* what;
        void (*breakIt)(LevelConfig&);
        const char* mention;
        bool fatal;
    };
    // Every case must trip exactly one rule, so side effects matter when adding one. Most cases
    // alter index 1, because cells of the first level are also held against the smaller time board
    // and could raise a second problem. Of the cases here, only the missing block goal is fatal.
    const Case cases[] = {
        {"one block goal", [](LevelConfig& c) { c.listTarget[1].blockTargetList.pop_back(); },
         "\"blockTargetList\" has 1", true},
        {"three positive goals",
         [](LevelConfig& c) {
             // Heart 3, bell 2 and RED 5 make three positive goals, one more than the two slots
             // can count.
             Target& t = c.listTarget[1];
             t.heart = 3;
             t.bell = 2;
             t.blockTargetList[0].amount = 5;
         },
         "3 goals are positive", false},
        {"a third block goal in use",
         [](LevelConfig& c) { c.listTarget[1].blockTargetList.push_back({"GREEN", 4}); },
         "block goal 2 is never read", false},
        {"goal colour that names nothing",
         [](LevelConfig& c) { c.listTarget[1].blockTargetList[1].blockColor = "PURPLE"; },
         "counted as BLUE", false},
        {"goal in a colour no piece has",
         [](LevelConfig& c) { c.listTarget[1].blockTargetList[0] = {"LAVA_STONE", 3}; },
         "seven piece colours", false},
        {"negative amount", [](LevelConfig& c) { c.listTarget[1].bell = -1; }, "negative", false},
        {"no score target", [](LevelConfig& c) { c.listTarget[1].score = 0; }, "not positive",
         false},
        {"cell outside the board",
         [](LevelConfig& c) {
             c.listTarget[1].mapBlockCoordinationList.push_back(Cell(10, 2, "NORMAL_BLOCK", "RED"));
         },
         "outside the 10 x 10 board", false},
        {"first level outside the time board",
         [](LevelConfig& c) {
             // x = 8 is legal on the 10 x 10 board but not on the 8 x 8 one. Only the first level
             // has to fit both, since time mode lays that level's cells.
             c.listTarget[0].mapBlockCoordinationList.push_back(Cell(8, 2, "NORMAL_BLOCK", "RED"));
         },
         "outside the 8 x 8 board", false},
        {"kind that names nothing",
         [](LevelConfig& c) {
             c.listTarget[1].mapBlockCoordinationList.push_back(Cell(1, 1, "Lava_Stone", "RED"));
         },
         "names no TilesID member", false},
        {"kind without effect",
         [](LevelConfig& c) {
             // HEART does name a kind, unlike "Lava_Stone" above, but it is not one that gets
             // laid, so it has a message of its own.
             c.listTarget[1].mapBlockCoordinationList.push_back(Cell(1, 1, "HEART", "RED"));
         },
         "has no effect", false},
        {"cell colour that names nothing",
         [](LevelConfig& c) {
             c.listTarget[1].mapBlockCoordinationList.push_back(
                 Cell(1, 1, "NORMAL_BLOCK", "PURPLE"));
         },
         "reads as NO_COLOR", false},
        {"more lava asked than laid",
         [](LevelConfig& c) {
             // The check has to count the stones left standing after all entries are laid, not the
             // LAVA_STONE entries: two are listed, one is overwritten, and 1 is less than the 2
             // asked for.
             Target& t = c.listTarget[1];
             t.lava = 2;
             // The second stone is overwritten by a block, so one stone stands.
             t.mapBlockCoordinationList = {Cell(1, 1, "LAVA_STONE", "LAVA_STONE"),
                                           Cell(2, 2, "LAVA_STONE", "LAVA_STONE"),
                                           Cell(2, 2, "NORMAL_BLOCK", "RED")};
         },
         "only 1 lava stones", false},
        {"full row",
         [](LevelConfig& c) {
             // Ten blocks with y = 0 fill one row from x = 0 to 9. Rows 1 to 9 stay empty, so the
             // rule about room for a 3 x 3 piece is not tripped as well.
             for (int x = 0; x < 10; ++x)
                 c.listTarget[1].mapBlockCoordinationList.push_back(
                     Cell(x, 0, "NORMAL_BLOCK", "RED"));
         },
         "row 0 starts full", false},
        {"no room for a 3 x 3 piece",
         [](LevelConfig& c) {
             // Nine stones stand where x and y are each 1, 4 or 7. Any three neighbouring indices
             // from 0 to 9 include one of those, for example 2 to 4 or 7 to 9, so every 3 x 3 area
             // contains a stone. No row holds more than three, so none counts as full.
             for (int x = 1; x < 10; x += 3)
                 for (int y = 1; y < 10; y += 3)
                     c.listTarget[1].mapBlockCoordinationList.push_back(
                         Cell(x, y, "LAVA_STONE", "LAVA_STONE"));
         },
         "no empty 3 x 3 area", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelConfig config;
        config.listTarget = {PlainLevel(), PlainLevel()};
        // The untouched config must pass first; otherwise a problem found below could not be
        // blamed on `breakIt`.
        ASSERT_TRUE(ValidateLevelConfig(config).empty());
        c.breakIt(config);
        const auto problems = CheckLevelConfig(config);
        ASSERT_EQ(problems.size(), 1u) << problems.front().text;
        EXPECT_NE(problems[0].text.find(c.mention), std::string::npos) << problems[0].text;
        EXPECT_EQ(problems[0].fatal, c.fatal);
        // The expected level is read from the case's name: one that starts with "first" expects
        // index 0, any other expects 1. `rfind` with position 0 can match only at the start, so it
        // acts as a prefix test. A new case that breaks level 0 needs a name beginning with that
        // word.
        const int level = std::string(c.what).rfind("first", 0) == 0 ? 0 : 1;
        EXPECT_EQ(problems[0].level, level);
        EXPECT_EQ(problems[0].text.rfind("level index " + std::to_string(level), 0), 0u)
            << problems[0].text;
    }
}

TEST(LevelChecks, BuiltInCatalogueKeepsEveryRule) {
    const LevelConfig config = BuiltInLevelConfig();
    EXPECT_GE(config.listTarget.size(), 3u);
    EXPECT_TRUE(ValidateLevelConfig(config).empty());
    // Time mode lays the first entry's cells, so this also means that it starts on an empty board
    // when the built-in levels are in use.
    EXPECT_TRUE(config.listTarget[0].mapBlockCoordinationList.empty());
}

// ---- the catalogue of the run ----

class Catalogue : public ::testing::Test {
protected:
    // The catalogue outlives a single test, so it is dropped here and the next `Instance()` loads
    // afresh. The log is emptied after that, so lines from building the world or from an earlier
    // test are not counted.
    void SetUp() override {
        LevelManager::ResetForTests();
        engine::Log::takeNew();
    }
    void TearDown() override { LevelManager::ResetForTests(); }

    // Makes "LevelConfig" read `text` from a file of this test.
    void UseFile(const std::string& text) {
        // The test's name keeps tests apart and the counter keeps calls within one test apart, so
        // a second `UseFile` writes a new file and leaves the first as it was.
        const std::string path = ::testing::TempDir() + "levels_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 std::to_string(files_++) + ".json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the resources.
        std::ofstream(path, std::ios::binary) << text;
        world->resources().overridePath("LevelConfig", path);
    }

    // This takes the lines out of the log as it reads them: a second call sees only newer ones,
    // and warnings passed over here are gone. A test that needs both levels has to walk `takeNew`
    // itself, as the one on small slips does.
    std::vector<engine::Log::Line> Errors() {
        std::vector<engine::Log::Line> errors;
        for (auto& line : engine::Log::takeNew())
            if (line.level == engine::Log::Level::Error) errors.push_back(line);
        return errors;
    }

    // As a member, the world exists before `SetUp` and until after `TearDown`, so the catalogue is
    // reset while the world is still there.
    HeadlessWorld world;
    int files_ = 0;
};

// The three levels differ only in score, so a score of 100, 200 or 300 tells which one was
// returned.
std::string ThreeLevels() {
    return R"({"listTarget": [
        {"score": 100, "heart": 0, "bell": 0, "lava": 0,
         "blockTargetList": [{"blockColor": "RED", "amount": 0}, {"blockColor": "BLUE", "amount": 0}],
         "mapBlockCoordinationList": []},
        {"score": 200, "heart": 0, "bell": 0, "lava": 0,
         "blockTargetList": [{"blockColor": "RED", "amount": 0}, {"blockColor": "BLUE", "amount": 0}],
         "mapBlockCoordinationList": []},
        {"score": 300, "heart": 0, "bell": 0, "lava": 0,
         "blockTargetList": [{"blockColor": "RED", "amount": 0}, {"blockColor": "BLUE", "amount": 0}],
         "mapBlockCoordinationList": []}]})";
}

TEST_F(Catalogue, UnusableFileLogsWhyAndPlaysTheBuiltInLevels) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: no such file
        std::vector<const char*> mentions;
    };
    // The cases run from no file at all to a file that parses but fails a fatal check. In the last
    // one, two sound levels precede the bad one: a single fatal level rejects the whole file, and
    // the message must point at index 2.
    const Case cases[] = {
        {"missing resource", std::nullopt, {"could not be read"}},
        {"not JSON", std::string("{\"listTarget\": [ {\"score\": 1"), {"not valid JSON"}},
        {"wrong member type", std::string(R"({"listTarget": [{}, {"heart": "3"}]})"),
         {"level index 1", "\"heart\""}},
        {"no level", std::string(R"({"listTarget": []})"), {"holds no level"}},
        {"level with one block goal",
         std::string(R"({"listTarget": [
             {"score": 100, "blockTargetList": [{"blockColor": "RED"}, {"blockColor": "RED"}]},
             {"score": 100, "blockTargetList": [{"blockColor": "RED"}, {"blockColor": "RED"}]},
             {"score": 100, "blockTargetList": [{"blockColor": "RED", "amount": 5}]}]})"),
         {"level index 2", "blockTargetList"}},
    };
    const int builtIn = static_cast<int>(BuiltInLevelConfig().listTarget.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so without this reset the second case would be handed the
        // catalogue loaded by the first. The path has to be overridden before `Instance()`, which
        // does the loading.
        LevelManager::ResetForTests();
        if (c.text)
            UseFile(*c.text);
        else
            world->resources().overridePath("LevelConfig", ::testing::TempDir() + "no_such.json");
        const LevelManager& manager = LevelManager::Instance();
        EXPECT_TRUE(manager.UsingBuiltIn());
        EXPECT_EQ(manager.LevelCount(), builtIn);
        EXPECT_TRUE(ValidateLevelConfig(manager.levelConfig).empty());
        const auto errors = Errors();
        // An assertion rather than an expectation, because `errors[0]` and `errors.back()` below
        // need the lines to exist.
        ASSERT_GE(errors.size(), 2u);  // the reason, then what is played instead
        for (const char* m : c.mentions)
            EXPECT_NE(errors[0].text.find(m), std::string::npos) << errors[0].text;
        EXPECT_NE(errors.back().text.find("built-in"), std::string::npos) << errors.back().text;
    }
}

// Non-fatal problems become warnings and the file's own levels are played. Heart 2, bell 2 and RED
// 4 are three positive goals, and (9, 1) fits the 10 x 10 board but not the 8 x 8 one that the
// first level must also suit.
TEST_F(Catalogue, SmallSlipsAreWarnedAboutAndTheFileIsKept) {
    UseFile(R"({"listTarget": [
        {"score": 100, "heart": 2, "bell": 2, "lava": 0,
         "blockTargetList": [{"blockColor": "RED", "amount": 4}, {"blockColor": "BLUE", "amount": 0}],
         "mapBlockCoordinationList": [{"x": 9, "y": 1, "blockID": "NORMAL_BLOCK", "blockColor": "RED"}]}]})");
    const LevelManager& manager = LevelManager::Instance();
    EXPECT_FALSE(manager.UsingBuiltIn());
    EXPECT_EQ(manager.GetLevel(0).score, 100);
    int warnings = 0;
    for (const auto& line : engine::Log::takeNew()) {
        EXPECT_NE(line.level, engine::Log::Level::Error) << line.text;
        if (line.level == engine::Log::Level::Warning) {
            ++warnings;
            EXPECT_NE(line.text.find("level index 0"), std::string::npos) << line.text;
        }
    }
    EXPECT_EQ(warnings, 2);  // three goals; a cell off the time board
}

// With three levels the valid indices are 0 to 2: 3, 57 and 99 all come down to 2, and -1 comes up
// to 0. `GetLevel` clamps by itself, so callers may pass a stored index as it is.
TEST_F(Catalogue, IndexIsClampedToTheCatalogue) {
    UseFile(ThreeLevels());
    const LevelManager& manager = LevelManager::Instance();
    ASSERT_EQ(manager.LevelCount(), 3);
    EXPECT_EQ(manager.GetLevel(1).score, 200);
    EXPECT_EQ(manager.GetLevel(2).score, 300);
    EXPECT_EQ(manager.GetLevel(3).score, 300);    // a stored index past the end
    EXPECT_EQ(manager.GetLevel(57).score, 300);
    EXPECT_EQ(manager.GetLevel(-1).score, 100);
    EXPECT_EQ(manager.ClampIndex(99), 2);
}

TEST_F(Catalogue, LoadedOncePerRun) {
    UseFile(ThreeLevels());
    LevelManager::Initialized();
    const LevelManager* first = &LevelManager::Instance();
    EXPECT_EQ(first->LevelCount(), 3);
    // A different file later in the run changes nothing...
    UseFile(R"({"listTarget": []})");
    // The override now points at a file without levels, so a reload would switch to the built-in
    // set and log errors. The unchanged address, the count of 3 and the empty error list together
    // show that the file was not read.
    LevelManager::Initialized();
    EXPECT_EQ(&LevelManager::Instance(), first);
    EXPECT_EQ(LevelManager::Instance().LevelCount(), 3);
    EXPECT_TRUE(Errors().empty());
    // ...until the tests start a new run.
    LevelManager::ResetForTests();
    // The reset does not undo the path override, so the new run reads the second file, finds no
    // level in it and falls back.
    EXPECT_TRUE(LevelManager::Instance().UsingBuiltIn());
}

TEST(CatalogueWithoutWorld, ReadsTheShippedAssets) {
    // Developer tools have no world; they get the shipped file.
    ASSERT_FALSE(engine::World::exists());
    // An earlier test may have loaded a catalogue through its own world; without this reset that
    // one would be examined instead of the shipped file.
    LevelManager::ResetForTests();
    EXPECT_FALSE(LevelManager::Instance().UsingBuiltIn()) << LevelManager::Instance().LoadError();
    EXPECT_GE(LevelManager::Instance().LevelCount(), 60);
    // Leaves nothing loaded, so a later test does not inherit the shipped catalogue.
    LevelManager::ResetForTests();
}

}  // namespace
