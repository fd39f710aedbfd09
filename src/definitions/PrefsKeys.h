#pragma once
// Names of the stored-setting keys that have a constant. The other keys are written as
// literals where they are used; StoredSettings.h lists every key with its default.

namespace Puzzle::Game::Definition {

struct Prefs {
    static constexpr const char* USE_ID = "use_id";
    static constexpr const char* USE_NAME = "use_name";
    static constexpr const char* BEST_SCORE_SURVIVAL = "best_score_time_mode";
    static constexpr const char* BEST_SCORE_HIVE = "best_score_hive";
    static constexpr const char* LEVEL_LEVEL = "level_level";
    static constexpr const char* TOTAL_SKILL_REPLACE = "total_skill_replace";
    static constexpr const char* TOTAL_SKILL_AXE = "total_skill_axe";
    static constexpr const char* TOTAL_SKILL_ROTATE = "total_skill_rotate";
    static constexpr const char* TOTAL_SKILL_SAME_COLOR = "total_skill_same_color";
    static constexpr const char* TOTAL_SKILL_TIME = "total_skill_time";
    static constexpr const char* CURRENT_LEVEL = "currentLevel";
};

}  // namespace Puzzle::Game::Definition
