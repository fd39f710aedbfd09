/*
 * Turns the level text into the catalogue that index lookups read. The first Instance() call runs
 * the constructor, which fetches the text and passes it to Load. Load parses and checks into local
 * variables and assigns levelConfig only when the outcome is known, so a refused file leaves none
 * of its levels behind.
 */
#include "definitions/LevelManager.h"

#include <algorithm>
#include <memory>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/World.h"

namespace Puzzle::Game::Definition {

namespace {

constexpr const char* kResourceName = "LevelConfig";
// Warnings beyond this many are summed up in one line; levelcheck lists them all.
constexpr std::size_t kMaxWarnings = 20;

// Being local to a function, the slot is built on first use, whatever the order of static
// initialisation across source files.
std::unique_ptr<LevelManager>& Slot() {
    static std::unique_ptr<LevelManager> instance;
    return instance;
}

}  // namespace

LevelManager::LevelManager() {
    std::optional<std::string> text;
    std::string source;
    if (engine::World::exists()) {
        const engine::Resources& resources = engine::world().resources();
        text = resources.loadText(kResourceName);
        source = "resource \"LevelConfig\" (assets in \"" + resources.assetDir() + "\")";
    } else {
        // Developer tools run without a world; read the shipped assets directly.
        engine::Resources resources;
        // This Resources object ends with the block, while text and source own their characters
        // and outlive it for the Load call below.
        text = resources.loadText(kResourceName);
        source = "resource \"LevelConfig\" (assets in \"" + resources.assetDir() + "\")";
    }
    Load(text, source);
}

LevelManager& LevelManager::Instance() {
    auto& slot = Slot();
    // The constructor is private, so make_unique could not reach it. The slot stays empty until
    // construction ends; calling Instance() while loading would therefore start a second load.
    if (!slot) slot.reset(new LevelManager());
    return *slot;
}

void LevelManager::Initialized() { Instance(); }

// References obtained from Instance() or GetLevel() dangle after this.
void LevelManager::ResetForTests() { Slot().reset(); }

int LevelManager::LevelCount() const { return static_cast<int>(levelConfig.listTarget.size()); }

int LevelManager::ClampIndex(int index) const {
    // With no levels the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With 30 levels, 42 gives 29 and -3 gives 0.
    if (levelConfig.listTarget.empty()) return 0;
    return std::clamp(index, 0, LevelCount() - 1);
}

const Target& LevelManager::GetLevel(int index) const {
    if (levelConfig.listTarget.empty()) {
        // Only reachable when a caller emptied the catalogue by hand.
        static const Target kNothing{0, 0, 0, 0, {{"BLUE", 0}, {"BLUE", 0}}, {}};
        return kNothing;
    }
    return levelConfig.listTarget[static_cast<std::size_t>(ClampIndex(index))];
}

void LevelManager::Load(const std::optional<std::string>& text, const std::string& source) {
    std::vector<std::string> reasons;
    LevelConfig parsed;
    std::vector<LevelProblem> problems;
    if (!text) {
        reasons.push_back("the " + source + " could not be read");
    } else if (std::string error; !ParseLevelConfig(*text, parsed, error)) {
        reasons.push_back(source + ": " + error);
    } else {
        problems = CheckLevelConfig(parsed);
        // One fatal problem refuses the whole file; its non-fatal problems are then not logged.
        for (const LevelProblem& p : problems)
            if (p.fatal) reasons.push_back(p.text);
    }

    if (!reasons.empty()) {
        for (const std::string& r : reasons) engine::Log::error("LevelConfig: " + r);
        levelConfig = BuiltInLevelConfig();
        usingBuiltIn_ = true;
        loadError_ = reasons.front();
        // LevelCount() already counts the built-in levels here, because levelConfig was replaced
        // first.
        engine::Log::error("LevelConfig: the level file is refused; playing the built-in " +
                           std::to_string(LevelCount()) + " levels instead");
        return;
    }

    std::size_t warned = 0;
    for (const LevelProblem& p : problems) {
        // The counter also rises past the limit: 27 problems give 20 warnings and "and 7 more".
        if (warned++ < kMaxWarnings) engine::Log::warning("LevelConfig: " + p.text);
    }
    if (warned > kMaxWarnings)
        engine::Log::warning("LevelConfig: and " + std::to_string(warned - kMaxWarnings) +
                             " more problems (tools/levelcheck lists them all)");
    levelConfig = std::move(parsed);
    usingBuiltIn_ = false;
    loadError_.clear();
    engine::Log::info("LevelConfig: " + std::to_string(LevelCount()) + " levels loaded");
}

}  // namespace Puzzle::Game::Definition
