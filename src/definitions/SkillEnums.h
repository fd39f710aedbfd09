#pragma once
// Skill index enumerations. Each owner numbers its skills in its own order; the numbers
// index that owner's energy and skill-stock arrays, so they are not interchangeable.
#include <cstdint>
#include <span>
#include <string>

#include "definitions/Definitions.h"

namespace Puzzle::Block::GameManager {

/// The square-board controller's skills.
enum class EnergyBarNormal : std::int32_t {
    REPLACE_BLOCK = 0,
    WOODEN_AXE = 1,
    ROTATE_BLOCK = 2,
    SAME_COLOR = 3,
    TIME = 4,
};

const char* ToString(EnergyBarNormal value);
bool TryParse(const std::string& text, EnergyBarNormal& out);

}  // namespace Puzzle::Block::GameManager

namespace Puzzle::Block::GameUIManager {

/// Skill slots of the square-board display. In time mode slot 0 holds the time skill.
enum class EnergyBar : std::int32_t {
    REPLACE_BLOCK = 0,
    WOODEN_AXE = 1,
    ROTATE_BLOCK = 2,
    SAME_COLOR = 3,
};

const char* ToString(EnergyBar value);
bool TryParse(const std::string& text, EnergyBar& out);

}  // namespace Puzzle::Block::GameUIManager

namespace Puzzle::Block::GameManager_HiveMode {

/// The hive controller's skills.
enum class EnergyBarHive : std::int32_t {
    WOODEN_AXE = 0,
    REPLACE_BLOCK = 1,
    SAME_COLOR = 2,
};

const char* ToString(EnergyBarHive value);
bool TryParse(const std::string& text, EnergyBarHive& out);

}  // namespace Puzzle::Block::GameManager_HiveMode

namespace Puzzle::Block::GamePlayUI_HiveMode {

/// Skill slots of the hive display; same order as EnergyBarHive, so slot i shows the
/// controller's energy i.
enum class EnergyBar : std::int32_t {
    WOODEN_AXE = 0,
    REPLACE_BLOCK = 1,
    SAME_COLOR = 2,
};

const char* ToString(EnergyBar value);
bool TryParse(const std::string& text, EnergyBar& out);

}  // namespace Puzzle::Block::GamePlayUI_HiveMode

namespace Puzzle::Game::Definition {

template <>
std::span<const EnumMember<Puzzle::Block::GameManager::EnergyBarNormal>>
Members<Puzzle::Block::GameManager::EnergyBarNormal>();
template <>
std::span<const EnumMember<Puzzle::Block::GameUIManager::EnergyBar>>
Members<Puzzle::Block::GameUIManager::EnergyBar>();
template <>
std::span<const EnumMember<Puzzle::Block::GameManager_HiveMode::EnergyBarHive>>
Members<Puzzle::Block::GameManager_HiveMode::EnergyBarHive>();
template <>
std::span<const EnumMember<Puzzle::Block::GamePlayUI_HiveMode::EnergyBar>>
Members<Puzzle::Block::GamePlayUI_HiveMode::EnergyBar>();

}  // namespace Puzzle::Game::Definition
