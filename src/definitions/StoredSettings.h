#pragma once
// Every key the game keeps in the settings store, with its type and default. Readers
// take their defaults from here so that the numbers live in one place.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Puzzle::Game::Definition {

enum class StoredSettingKind : std::int32_t {
    Int,
    String,
    Flag,  // an integer 0 or 1
};

struct StoredSetting {
    const char* key;
    StoredSettingKind kind;
    /// Default of an Int or Flag key; empty for String keys and for a key without one.
    std::optional<int> defaultInt;
    /// Default of a String key; null for the other kinds.
    const char* defaultString;
    /// The reader stores the default at once when the key is absent.
    bool writtenWhenAbsent;
    /// A second reader that uses a different default ("use_id": the leaderboard screen
    /// reads 0 where the leaderboard record reads -1).
    std::optional<int> otherDefaultInt;
    const char* note;
};

/// The whole table, in a fixed order (identity and leaderboard, best scores, level,
/// skill stocks, sound switches, skill description pop-ups, tutorial).
std::span<const StoredSetting> AllStoredSettings();

/// The record of `key` (exact, case-sensitive), or null for a key the game never uses.
const StoredSetting* FindStoredSetting(const std::string& key);

}  // namespace Puzzle::Game::Definition
