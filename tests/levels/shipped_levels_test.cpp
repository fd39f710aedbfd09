// The level file that ships with the game: it must load without a single complaint and
// form a real progression.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "definitions/LevelConfig.h"
#include "definitions/LevelManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "support/HeadlessWorld.h"

namespace {

using namespace Puzzle::Game::Definition;

// Parses the level file under the source folder. A problem is recorded with EXPECT, because ASSERT
// cannot be used in a function that returns a value, so the config comes back even after a
// failure. Tests that index fixed levels therefore assert the level count first.
LevelConfig LoadShipped() {
    std::ifstream in(std::string(FC_SOURCE_DIR) + "/assets/LevelConfig.json");
    std::stringstream text;
    text << in.rdbuf();
    LevelConfig config;
    std::string error;
    EXPECT_TRUE(ParseLevelConfig(text.str(), config, error)) << error;
    return config;
}

// Looks at the first two block goals at most and counts those with a positive amount, so the
// result is 0, 1 or 2. Amounts of 12 and 0 give 1, and an empty list gives 0.
int PositiveBlockGoals(const Target& t) {
    int n = 0;
    for (std::size_t i = 0; i < 2 && i < t.blockTargetList.size(); ++i)
        n += t.blockTargetList[i].amount > 0;
    return n;
}

TEST(ShippedLevels, KeepEveryRule) {
    const LevelConfig config = LoadShipped();
    EXPECT_GE(config.listTarget.size(), 60u);
    // Each reported problem becomes its own failure, so one run lists them all.
    for (const std::string& problem : ValidateLevelConfig(config)) ADD_FAILURE() << problem;
}

TEST(ShippedLevels, FirstLevelStaysOnTheTimeBoard) {
    const LevelConfig config = LoadShipped();
    // Stops the test here on an empty list, since index 0 is read below.
    ASSERT_FALSE(config.listTarget.empty());
    for (const BlockCordination& c : config.listTarget[0].mapBlockCoordinationList) {
        EXPECT_TRUE(c.x >= 0 && c.x < kTimeBoardSize && c.y >= 0 && c.y < kTimeBoardSize)
            << "(" << c.x << ", " << c.y << ")";
    }
    // And the time board receives exactly what the level board does.
    EXPECT_EQ(ResolvePlacements(config.listTarget[0], kTimeBoardSize, kTimeBoardSize).size(),
              ResolvePlacements(config.listTarget[0], kLevelBoardSize, kLevelBoardSize).size());
}

TEST(ShippedLevels, ScoreTargetsRiseOnTheWhole) {
    const LevelConfig config = LoadShipped();
    const auto& levels = config.listTarget;
    ASSERT_GE(levels.size(), 60u);
    EXPECT_GE(levels[0].score, 100);
    EXPECT_LE(levels[0].score, 200);
    // Breather levels may dip a little below the best target so far, never far.
    int best = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Compares in whole numbers: with a best of 500 so far, a level must ask for at least 400.
        // The best is updated after the check, so a level is measured against the ones before it.
        EXPECT_GE(levels[i].score * 100, best * 80) << "level index " << i;
        best = std::max(best, levels[i].score);
    }
    // Every run of ten levels asks more than the one before.
    auto mean = [&](std::size_t from) {
        // The caller must make sure that ten levels exist from this index on.
        long sum = 0;
        for (std::size_t i = from; i < from + 10; ++i) sum += levels[i].score;
        return sum / 10.0;
    };
    // Compares levels 10 to 19 with 0 to 9, then 20 to 29 with 10 to 19, and so on. A last run
    // shorter than ten is left out: with 65 levels, 60 to 64 are not compared.
    for (std::size_t from = 10; from + 10 <= levels.size(); from += 10)
        EXPECT_GT(mean(from), mean(from - 10)) << "levels " << from << " to " << from + 9;
}

TEST(ShippedLevels, EveryKindOfGoalComesEarlyAndKeepsComing) {
    const LevelConfig config = LoadShipped();
    const auto& levels = config.listTarget;
    struct Kind {
        const char* name;
        int firstAllowed;  // latest index by which the kind must have appeared
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        int (*amount)(const Target&);
    };
    const Kind kinds[] = {
        {"heart", 2, [](const Target& t) { return t.heart; }},
        {"bell", 4, [](const Target& t) { return t.bell; }},
        {"lava", 5, [](const Target& t) { return t.lava; }},
        {"coloured blocks", 5, [](const Target& t) { return PositiveBlockGoals(t); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // An index of -1 means the kind was never seen. It would pass the upper limit below, which
        // is why the lower limit is checked as well.
        int first = -1, count = 0, late = 0;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (kind.amount(levels[i]) <= 0) continue;
            if (first < 0) first = static_cast<int>(i);
            ++count;
            // The comparison adds 1 for a level at index 50 or later and 0 otherwise.
            late += i >= 50;
        }
        EXPECT_GE(first, 0);
        EXPECT_LE(first, kind.firstAllowed);
        EXPECT_GE(count, 8);
        EXPECT_GE(late, 1) << "also among the bomb levels";
    }
}

TEST(ShippedLevels, BombLevelsLeaveMoreRoom) {
    // Bombs land on plain blocks from index 50 on; those boards start emptier.
    const LevelConfig config = LoadShipped();
    // Keeps both ranges below within the list and non-empty, so the mean never divides by zero.
    ASSERT_GE(config.listTarget.size(), 60u);
    // Average number of placed blocks over the levels from the first index up to, but not
    // including, the second.
    auto meanCells = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += ResolvePlacements(config.listTarget[i], kLevelBoardSize, kLevelBoardSize).size();
        return sum / static_cast<double>(to - from);
    };
    EXPECT_LT(meanCells(50, config.listTarget.size()), meanCells(20, 50));
}

TEST(ShippedLevels, LoadWithoutAnyComplaint) {
    HeadlessWorld world;
    // Drops what was logged while the world was set up, so the loop below judges the lines that
    // come from loading.
    engine::Log::takeNew();
    // The reset and the asset folder must both come before the first Instance call, so that the
    // manager loads from the shipped folder.
    LevelManager::ResetForTests();
    world->resources().setAssetDir(std::string(FC_SOURCE_DIR) + "/assets");
    const LevelManager& manager = LevelManager::Instance();
    EXPECT_FALSE(manager.UsingBuiltIn()) << manager.LoadError();
    EXPECT_GE(manager.LevelCount(), 60);
    for (const engine::Log::Line& line : engine::Log::takeNew())
        EXPECT_EQ(line.level, engine::Log::Level::Info) << line.text;
    // Leaves no manager loaded from this folder behind for a later test.
    LevelManager::ResetForTests();
}

}  // namespace
