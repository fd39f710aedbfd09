/*
 * Checks the game's settings table against a hand-written copy, so that a changed key, kind,
 * default or row order makes a test fail. One test walks both tables in step, while the others
 * check rules that hold across rows: unique keys, flag defaults of zero or one, exact lookup, and
 * a row for each listed Prefs constant. Lookup is expected to hand out the table's own rows, which
 * ties the two access paths together.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "definitions/PrefsKeys.h"
#include "definitions/StoredSettings.h"

namespace {

using namespace Puzzle::Game::Definition;
using K = StoredSettingKind;

// The rows below are filled by position, so reordering these fields would shift values into the
// wrong column.
struct Expected {
    const char* key;
    K kind;
    // Having no value differs from a default of 0: isTutorialFinished must have no default at all,
    // while isTimePopUpOpen must have 0.
    std::optional<int> defaultInt;
    const char* defaultString;
    bool writtenWhenAbsent;
    // Only use_id has a second default: -1 in one column and 0 in this one.
    std::optional<int> otherDefaultInt;
};

constexpr std::optional<int> none = std::nullopt;

// The settings table of the game, row by row, in its order.
const Expected kExpected[] = {
    {"use_id", K::Int, -1, nullptr, false, 0},
    {"use_name", K::String, none, "Player", false, none},
    {"best_score_time_mode", K::Int, 0, nullptr, true, none},
    {"best_score_level_mode", K::Int, 0, nullptr, true, none},
    {"best_score", K::Int, 0, nullptr, true, none},
    {"best_score_hive", K::Int, 0, nullptr, false, none},
    {"level_level", K::Int, 0, nullptr, false, none},
    {"currentLevel", K::Int, 0, nullptr, true, none},
    {"total_skill_replace", K::Int, 0, nullptr, false, none},
    {"total_skill_axe", K::Int, 0, nullptr, false, none},
    {"total_skill_same_color", K::Int, 0, nullptr, false, none},
    {"total_skill_rotate", K::Int, 0, nullptr, false, none},
    {"total_skill_time", K::Int, 0, nullptr, false, none},
    {"isMusicOn", K::Flag, 1, nullptr, true, none},
    {"isSFXOn", K::Flag, 1, nullptr, true, none},
    {"isReplacePopOpen", K::Flag, 0, nullptr, false, none},
    {"isWoodenAxePopOpen", K::Flag, 0, nullptr, false, none},
    {"isRotatePopOpen", K::Flag, 0, nullptr, false, none},
    {"isSameColorPopOpen", K::Flag, 0, nullptr, false, none},
    {"isTimePopUpOpen", K::Flag, 0, nullptr, false, none},
    {"isTutorialFinished", K::Flag, none, nullptr, false, none},
};

TEST(StoredSettings, EveryKeyWithKindAndDefault) {
    const auto table = AllStoredSettings();
    // The loop uses the table's index on kExpected, so a size mismatch has to end the test before
    // it reads past the array.
    ASSERT_EQ(table.size(), std::size(kExpected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Expected& e = kExpected[i];
        const StoredSetting& s = table[i];
        SCOPED_TRACE(e.key);
        EXPECT_STREQ(s.key, e.key);
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.defaultInt, e.defaultInt);
        if (e.defaultString) {
            EXPECT_STREQ(s.defaultString, e.defaultString);
        } else {
            // A null string is checked apart, since a row without a text default must hold null
            // and not an empty string.
            EXPECT_EQ(s.defaultString, nullptr);
        }
        EXPECT_EQ(s.writtenWhenAbsent, e.writtenWhenAbsent);
        EXPECT_EQ(s.otherDefaultInt, e.otherDefaultInt);
        // std::string must not be built from a null pointer, so a missing note stops the test
        // here.
        ASSERT_NE(s.note, nullptr);
        EXPECT_NE(std::string(s.note), "");
        // Compares addresses, not contents. This holds only while the table object above is a view
        // of the storage that the lookup also uses.
        EXPECT_EQ(FindStoredSetting(e.key), &s);
    }
}

TEST(StoredSettings, KeysAreUniqueAndFlagsDefaultToZeroOrOne) {
    std::set<std::string> keys;
    for (const StoredSetting& s : AllStoredSettings()) {
        EXPECT_TRUE(keys.insert(s.key).second) << s.key;
        // A flag may have no default, so the optional is tested before it is dereferenced.
        if (s.kind == K::Flag && s.defaultInt) {
            EXPECT_TRUE(*s.defaultInt == 0 || *s.defaultInt == 1) << s.key;
        }
    }
}

TEST(StoredSettings, LookupIsExact) {
    // "best_score_survival" is the leaderboard record's field, not a stored key.
    for (const char* key : {"USE_ID", "use_id ", "", "CurrentLevel", "best_score_survival",
                            "isTimePopOpen"}) {
        // The quotes make a trailing space or an empty key visible in the failure message.
        EXPECT_EQ(FindStoredSetting(key), nullptr) << '"' << key << '"';
    }
}

TEST(StoredSettings, EveryPrefsConstantIsAStoredKey) {
    for (const char* key : {Prefs::USE_ID, Prefs::USE_NAME, Prefs::BEST_SCORE_SURVIVAL,
                            Prefs::BEST_SCORE_HIVE, Prefs::LEVEL_LEVEL,
                            Prefs::TOTAL_SKILL_REPLACE, Prefs::TOTAL_SKILL_AXE,
                            Prefs::TOTAL_SKILL_ROTATE, Prefs::TOTAL_SKILL_SAME_COLOR,
                            Prefs::TOTAL_SKILL_TIME, Prefs::CURRENT_LEVEL}) {
        EXPECT_NE(FindStoredSetting(key), nullptr) << key;
    }
}

}  // namespace
