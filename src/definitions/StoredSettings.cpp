/*
 * Keeps a fixed table describing the stored settings and offers it whole or by key. An entry joins
 * a key with its kind, default, written flag and a note. The code only describes settings; it
 * neither reads nor writes stored values.
 */
#include "definitions/StoredSettings.h"

namespace Puzzle::Game::Definition {

namespace {

using K = StoredSettingKind;
// An empty optional means no number at all, which differs from a default of 0: isReplacePopOpen
// has 0, isTutorialFinished has none.
constexpr std::optional<int> kNone = std::nullopt;

// The values are positional, so a change in the order of StoredSetting's fields must be carried
// into both helpers and the entries written out in full.
constexpr StoredSetting IntKey(const char* key, int def, bool written, const char* note) {
    return {key, K::Int, def, nullptr, written, kNone, note};
}
// The default is optional here, unlike in IntKey, so that a flag can go without one.
constexpr StoredSetting FlagKey(const char* key, std::optional<int> def, bool written,
                                const char* note) {
    return {key, K::Flag, def, nullptr, written, kNone, note};
}

// The first two entries bypass the helpers: use_id needs 0 in the sixth position, which the
// helpers leave empty, and use_name has a text default. Keys must stay unique, since a lookup
// stops at the first match and would hide a later duplicate.
constexpr StoredSetting kSettings[] = {
    {"use_id", K::Int, -1, nullptr, false, 0,
     "leaderboard player id from registration; absent means not registered yet"},
    {"use_name", K::String, kNone, "Player", false, kNone,
     "leaderboard player name; set at registration and by a rename"},
    IntKey("best_score_time_mode", 0, true, "time-mode best score"),
    IntKey("best_score_level_mode", 0, true, "level-mode best score"),
    IntKey("best_score", 0, true, "hive best score as the hive screen shows it"),
    IntKey("best_score_hive", 0, false,
           "hive best from registration, only for the leaderboard record; never synced "
           "with best_score"),
    IntKey("level_level", 0, false,
           "level from registration, only for the leaderboard record; never synced with "
           "currentLevel"),
    IntKey("currentLevel", 0, true,
           "zero-based level index; written when absent by SetUpLevelTarget"),
    IntKey("total_skill_replace", 0, false, "replace skill stock; 1 after the first run"),
    IntKey("total_skill_axe", 0, false,
           "wooden axe stock; 1 after the first run, whose absence marks the first run"),
    IntKey("total_skill_same_color", 0, false, "same-colour stock; 1 after the first run"),
    IntKey("total_skill_rotate", 0, false, "rotate stock (square board); 1 after the first run"),
    IntKey("total_skill_time", 0, false, "time stock (square board); 1 after the first run"),
    FlagKey("isMusicOn", 1, true, "music switch; written when absent by MusicManager.OnInit"),
    FlagKey("isSFXOn", 1, true,
            "sound-effect switch; written when absent by MusicManager.OnInit"),
    FlagKey("isReplacePopOpen", 0, false, "replace description pop-up already seen"),
    FlagKey("isWoodenAxePopOpen", 0, false, "axe description pop-up already seen"),
    FlagKey("isRotatePopOpen", 0, false, "rotate description pop-up already seen"),
    FlagKey("isSameColorPopOpen", 0, false, "same-colour description pop-up already seen"),
    FlagKey("isTimePopUpOpen", 0, false, "time description pop-up already seen"),
    FlagKey("isTutorialFinished", kNone, false,
            "set to 1 when the tutorial ends; nothing reads it, so it has no default"),
};

}  // namespace

std::span<const StoredSetting> AllStoredSettings() { return kSettings; }

// Compares whole keys with case, so "best_score" does not find "best_score_hive" and "ismusicon"
// finds nothing. The result points into the static table and must not be freed; an unknown key
// gives nullptr, which callers have to check.
const StoredSetting* FindStoredSetting(const std::string& key) {
    for (const StoredSetting& s : kSettings)
        if (key == s.key) return &s;
    return nullptr;
}

}  // namespace Puzzle::Game::Definition
