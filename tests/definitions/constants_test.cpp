/*
 * Pins the game's fixed numbers and texts to literal values, so that a change to a constant has to
 * be repeated here on purpose. Skill levels, energy costs and preference keys go through small
 * local tables whose names label a failure. The build switches, the catalogue size and the
 * time-mode length are checked with static_assert, so a wrong value there stops the build before a
 * test runs. The tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "definitions/Config.h"
#include "definitions/GameManagerConstants.h"
#include "definitions/PrefsKeys.h"

namespace {

using Puzzle::Game::Definition::Config;
using Puzzle::Game::Definition::Prefs;

TEST(Config, SkillUnlocksAndEnergyCosts) {
    struct Case {
        const char* name;
        int actual;
        int expected;
    };
    const Case cases[] = {
        {"LEVEL_UNLOCK_REPLACE_SKILL", Config::LEVEL_UNLOCK_REPLACE_SKILL, 5},
        {"LEVEL_UNLOCK_AXE_SKILL", Config::LEVEL_UNLOCK_AXE_SKILL, 10},
        {"LEVEL_UNLOCK_SAME_COLOR_SKILL", Config::LEVEL_UNLOCK_SAME_COLOR_SKILL, 15},
        {"ENERGY_REQUIRE_WOODEN_AXE", Config::ENERGY_REQUIRE_WOODEN_AXE, 20},
        {"ENERGY_REQUIRE_SAME_COLOR", Config::ENERGY_REQUIRE_SAME_COLOR, 25},
        {"ENERGY_REQUIRE_REPLACE", Config::ENERGY_REQUIRE_REPLACE, 15},
        {"ENERGY_REQUIRE_ROTATE", Config::ENERGY_REQUIRE_ROTATE, 10},
        {"ENERGY_REQUIRE_TIME", Config::ENERGY_REQUIRE_TIME, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Stored level index 4 is the level shown as 5: the replace skill opens one level later.
TEST(Config, UnlockBoundariesOnTheZeroBasedLevelIndex) {
    // Pairs an unlock level with the highest stored index at which the skill is still closed.
    struct Case {
        int unlockLevel;
        int lastLockedIndex;
    };
    for (const Case c : {Case{Config::LEVEL_UNLOCK_REPLACE_SKILL, 4},
                         Case{Config::LEVEL_UNLOCK_AXE_SKILL, 9},
                         Case{Config::LEVEL_UNLOCK_SAME_COLOR_SKILL, 14}}) {
        // The comparison is strict. For the replace skill, 4 > 5 - 1 is false and 5 > 5 - 1 is
        // true, so index 5, shown as level 6, is the first with the skill.
        EXPECT_FALSE(c.lastLockedIndex > c.unlockLevel - 1);
        EXPECT_TRUE(c.lastLockedIndex + 1 > c.unlockLevel - 1);
    }
}

TEST(Config, BuildSwitchesAndAdvertPlaceholders) {
    static_assert(!Config::IS_TEST);
    static_assert(!Config::IS_TUTORIAL_ENABLE);
    const std::string ids[] = {Config::APP_ID_ADS_ANDROID, Config::BANNER_UNIT_ANDROID,
                               Config::INTERSTITIAL_UNIT_ANDROID,
                               Config::REWARDED_VIDEO_UNIT_ANDROID,
                               Config::NATIVE_ADS_UNIT_ANDROID};
    // Collects the identifiers without duplicates. If two of the five were equal, the set would
    // hold fewer entries than the array and the final check would fail.
    std::set<std::string> distinct;
    for (const std::string& id : ids) {
        // Local defaults only: a real publisher identifier must come from deployment.
        EXPECT_EQ(id.rfind("local-test-", 0), 0u) << id;
        distinct.insert(id);
    }
    EXPECT_EQ(distinct.size(), std::size(ids));
}

TEST(GameManagerConstants, CatalogueSizeAndTimeModeLength) {
    // The board tests compare the number of piece templates with this same constant, so adding a
    // template means changing the constant and this line as well.
    static_assert(Puzzle::Block::GameManager::TOTAL_CLASSIC_BLOCK_NUMBER == 16);
    static_assert(Puzzle::Block::GameManager::TOTAL_TIME_PLAY == 180);
}

// A key finds values already saved under it, so renaming one would lose sight of them. The key
// does not always follow the constant's name: BEST_SCORE_SURVIVAL maps to best_score_time_mode,
// and CURRENT_LEVEL uses capitals inside the word where the others use underscores.
TEST(Prefs, KeyNames) {
    struct Case {
        const char* constant;
        const char* actual;
        const char* expected;
    };
    const Case cases[] = {
        {"USE_ID", Prefs::USE_ID, "use_id"},
        {"USE_NAME", Prefs::USE_NAME, "use_name"},
        {"BEST_SCORE_SURVIVAL", Prefs::BEST_SCORE_SURVIVAL, "best_score_time_mode"},
        {"BEST_SCORE_HIVE", Prefs::BEST_SCORE_HIVE, "best_score_hive"},
        {"LEVEL_LEVEL", Prefs::LEVEL_LEVEL, "level_level"},
        {"TOTAL_SKILL_REPLACE", Prefs::TOTAL_SKILL_REPLACE, "total_skill_replace"},
        {"TOTAL_SKILL_AXE", Prefs::TOTAL_SKILL_AXE, "total_skill_axe"},
        {"TOTAL_SKILL_ROTATE", Prefs::TOTAL_SKILL_ROTATE, "total_skill_rotate"},
        {"TOTAL_SKILL_SAME_COLOR", Prefs::TOTAL_SKILL_SAME_COLOR, "total_skill_same_color"},
        {"TOTAL_SKILL_TIME", Prefs::TOTAL_SKILL_TIME, "total_skill_time"},
        {"CURRENT_LEVEL", Prefs::CURRENT_LEVEL, "currentLevel"},
    };
    // Compares the characters, not the pointers, and prints the constant's name when they differ.
    for (const Case& c : cases) EXPECT_STREQ(c.actual, c.expected) << c.constant;
}

}  // namespace
