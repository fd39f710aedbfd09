/*
 * Holds the run's settings in one object and lets them be set by name. kFields ties each key to a
 * member, Set looks the key up there, and LoadFile passes each string in the JSON object through
 * Set. Current() returns a reference to the shared object, so a change made through it is seen by
 * later callers.
 */
#include "shell/DeploymentSettings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace Puzzle::Game::Common {

namespace {
struct Field {
    const char* name;
    std::string DeploymentSettings::*member;
};
const Field kFields[] = {
    {"leaderboardBaseUrl", &DeploymentSettings::leaderboardBaseUrl},
    {"timeBaseUrl", &DeploymentSettings::timeBaseUrl},
    {"accessToken", &DeploymentSettings::accessToken},
    {"storePageUrl", &DeploymentSettings::storePageUrl},
    {"privacyPageUrl", &DeploymentSettings::privacyPageUrl},
    {"adAppId", &DeploymentSettings::adAppId},
    {"bannerUnit", &DeploymentSettings::bannerUnit},
    {"interstitialUnit", &DeploymentSettings::interstitialUnit},
    {"rewardedUnit", &DeploymentSettings::rewardedUnit},
    {"nativeUnit", &DeploymentSettings::nativeUnit},
};
}  // namespace

DeploymentSettings& DeploymentSettings::Current() {
    // The lambda runs once, on the first call, so the default token is registered with the log
    // before Current() hands the settings out.
    static DeploymentSettings s = [] {
        DeploymentSettings d;
        engine::Log::addSecret(d.accessToken);
        return d;
    }();
    return s;
}

bool DeploymentSettings::Set(const std::string& key, const std::string& value) {
    for (const Field& f : kFields)
        if (key == f.name) {
            this->*f.member = value;
            if (key == "accessToken") engine::Log::addSecret(value);
            return true;
        }
    return false;
}

bool DeploymentSettings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    // The final false turns exceptions off: bad JSON gives a discarded value, which is tested
    // next.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::error("deployment settings in " + path + " are not a JSON object; using the defaults");
        return false;
    }
    for (auto& [k, v] : j.items()) {
        // Skipping other types keeps get<std::string>() from throwing; a number given for adAppId
        // leaves its earlier value in place.
        if (!v.is_string()) continue;
        if (!Set(k, v.get<std::string>())) engine::Log::warning("deployment settings: unknown key " + k);
    }
    return true;
}

std::string DeploymentSettings::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts; a relative or empty one falls through to HOME.
    if (xdg && *xdg == '/') return std::string(xdg) + "/ferncastle/config.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/ferncastle/config.json";
    return "ferncastle-config.json";
}

}  // namespace Puzzle::Game::Common
