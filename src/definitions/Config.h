#pragma once
// Compile-time game constants.

namespace Puzzle::Game::Definition {

struct Config {
    // Skill unlocks, as zero-based level indices ("currentLevel"): a skill is available
    // once the stored index reaches the constant.
    static constexpr int LEVEL_UNLOCK_REPLACE_SKILL = 5;
    static constexpr int LEVEL_UNLOCK_AXE_SKILL = 10;
    static constexpr int LEVEL_UNLOCK_SAME_COLOR_SKILL = 15;

    // Energy that fills each skill bar.
    static constexpr int ENERGY_REQUIRE_WOODEN_AXE = 20;
    static constexpr int ENERGY_REQUIRE_SAME_COLOR = 25;
    static constexpr int ENERGY_REQUIRE_REPLACE = 15;
    static constexpr int ENERGY_REQUIRE_ROTATE = 10;
    static constexpr int ENERGY_REQUIRE_TIME = 15;

    // Advert identifiers belong to a publisher account, so these are only local
    // defaults for the built-in test advert network; deployments override them.
    static constexpr const char* APP_ID_ADS_ANDROID = "local-test-app";
    static constexpr const char* BANNER_UNIT_ANDROID = "local-test-banner";
    static constexpr const char* INTERSTITIAL_UNIT_ANDROID = "local-test-interstitial";
    static constexpr const char* REWARDED_VIDEO_UNIT_ANDROID = "local-test-rewarded";
    static constexpr const char* NATIVE_ADS_UNIT_ANDROID = "local-test-native";

    // Build switches; nothing depends on them.
    static constexpr bool IS_TEST = false;
    static constexpr bool IS_TUTORIAL_ENABLE = false;
};

}  // namespace Puzzle::Game::Definition
