#pragma once
// Deployment settings: service addresses, the service access token, page addresses and
// advert identifiers. Read from a JSON file; command-line flags override single values.
#include <string>

namespace Puzzle::Game::Common {

struct DeploymentSettings {
    std::string leaderboardBaseUrl = "http://127.0.0.1:8642/";
    std::string timeBaseUrl = "http://127.0.0.1:8642/";
    /// Ends every service path; never written to the log.
    std::string accessToken = "Kq7vNw2ZpBx4MhT9cLrY6dFs1GjWe8UaQo";
    std::string storePageUrl = "https://example.org/ferncastle/store";
    std::string privacyPageUrl = "https://example.org/ferncastle/privacy";
    std::string adAppId = "local-test-app";
    std::string bannerUnit = "local-test-banner";
    std::string interstitialUnit = "local-test-interstitial";
    std::string rewardedUnit = "local-test-rewarded";
    std::string nativeUnit = "local-test-native";

    /// The settings of this run.
    static DeploymentSettings& Current();
    /// Reads the JSON file (keys as the field names above); unknown keys are ignored, a
    /// missing file keeps the defaults, a malformed one is reported and ignored.
    bool LoadFile(const std::string& path);
    /// Sets one value by field name; false for an unknown name.
    bool Set(const std::string& key, const std::string& value);
    /// $XDG_CONFIG_HOME/ferncastle/config.json (or ~/.config/ferncastle/config.json).
    static std::string DefaultPath();
};

}  // namespace Puzzle::Game::Common
