#pragma once
// Holder of the level catalogue: the "LevelConfig" resource, read once per run.
//
// A level file that cannot be used never stops the game: when the resource is missing,
// is not valid JSON, has a member of the wrong type or breaks a rule the board set-up
// relies on (no level at all, a level with fewer than two block goals), the reason goes
// to the log as an error naming the level index, and the built-in catalogue
// (BuiltInLevelConfig) is played instead. Smaller slips (a third positive goal, a cell
// outside the board, an unknown name) are logged as warnings and the file is kept.
#include <optional>
#include <string>

#include "definitions/LevelConfig.h"

namespace Puzzle::Game::Definition {

class LevelManager {
public:
    /// The parsed file (or the built-in catalogue); never empty after loading.
    LevelConfig levelConfig;

    /// The one catalogue of the run, created and loaded on first use.
    static LevelManager& Instance();
    /// Creates and loads the catalogue if that has not happened yet; nothing otherwise.
    static void Initialized();

    int LevelCount() const;
    /// Index `index` clamped to the catalogue: below 0 reads 0, at or past the end the last
    /// level (a stored index from a longer catalogue plays the last level).
    int ClampIndex(int index) const;
    const Target& GetLevel(int index) const;

    /// True when the file was refused and the built-in catalogue is played.
    bool UsingBuiltIn() const { return usingBuiltIn_; }
    /// Why the file was refused; empty when it was taken.
    const std::string& LoadError() const { return loadError_; }

    /// Replaces the catalogue from level file text (nullopt: the resource could not be
    /// read), with the logging and fallback described above. `source` names the file in
    /// the log.
    void Load(const std::optional<std::string>& text, const std::string& source);

    /// Tests only: forgets the run's catalogue so that the next Instance() loads again.
    static void ResetForTests();

    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

private:
    LevelManager();

    bool usingBuiltIn_ = false;
    std::string loadError_;
};

}  // namespace Puzzle::Game::Definition
