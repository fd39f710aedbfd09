#pragma once
// Enumerations shared by every part of the game. The numbers are stored in settings and
// compared across components, so every value is fixed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Puzzle::Game::Definition {

/// What a board cell holds. Anything but EMPTY counts as occupied.
enum class TilesID : std::int32_t {
    EMPTY = 0,
    NORMAL_BLOCK = 1,
    HEART = 2,
    BELL = 3,
    ROCKET_ONE = 4,    // clears its column line
    ROCKET_TWO = 5,    // clears its row line
    ROCKET_THREE = 6,  // clears both lines
    LAVA_STONE = 7,
    BOMB_MINE = 8,
    TIME = 9,
};

/// Colour of a block; also the index into every cell sprite list. 0..6 are piece colours.
enum class BlockColorID : std::int32_t {
    BLUE = 0,
    DEEP_BLUE = 1,
    GREEN = 2,
    ORANGE = 3,
    RED = 4,
    VIOLET = 5,
    YELLOW = 6,
    HEART = 7,
    BELL = 8,
    LAVA_STONE = 9,
    LAVA_STONE_FIRST_CRACK = 10,
    LAVA_STONE_SECOND_CRACK = 11,
    TIME = 12,
    NO_COLOR = 13,
};

/// Kinds of level goal.
enum class Achivement : std::int32_t {
    BLOCK = 0,  // blocks of a given colour
    HEART = 1,
    BELL = 2,
    LAVA = 3,
    SCORE = 4,
};

/// Skills in the order the skill pop-ups show them.
enum class PopUpSkillOrder : std::int32_t {
    EXCHANGE = 0,  // replace the three offered pieces
    AXE = 1,
    ROTATE = 2,
    SAME_COLOR = 3,
    TIME = 4,
};

enum class GameMode : std::int32_t {
    LEVEL_MODE = 0,
    TIME_MODE = 1,
    HIVE_MODE = 2,
};

/// Cheer shown for a multi-line clear.
enum class Annoucement : std::int32_t {
    NICE = 0,
    WELLDONE = 1,
    AWESOME = 2,
    FANTASTIC = 3,
};

enum class MobileDeviceType : std::int32_t {
    PHONE = 0,
    TABLET = 1,
};

/// Music tracks.
enum class MainMusic : std::int32_t {
    HOME_SCREEN = 0,
    IN_GAME = 1,
    IN_GAME_HIVE = 2,
};

/// Sound effects; the index into the sound player's clip list.
enum class SoundEffect : std::int32_t {
    PICK_BLOCK = 0,
    PLACE_BLOCK = 1,
    CANT_PLACE_BLOCK = 2,
    DESTROY_LINE_BLOCK = 3,
    VICTORY_SOUND = 4,
    NEW_RECORD = 5,
    FANTASTIC_SOUND = 6,
    GAME_OVER = 7,
    AXE_SKILL = 8,
    EXCHANGE_SKILL = 9,
    TIME_SKILL = 10,
    ROTATE_SKILL = 11,
    ROCKET_EFFECT = 12,
    LAVA_BREAK = 13,
    COLLECT_ITEM = 14,
    BUTTON_CLICK = 15,
    POP_UP = 16,
    BOMB_EXPLOSION = 17,
};

/// One member of an enumeration: its value and its name as written in code.
template <typename E>
struct EnumMember {
    E value;
    const char* name;
};

/// Every member of `E` in declaration order. Defined for each enumeration of the game
/// (the skill index enumerations add theirs in SkillEnums.h).
template <typename E>
std::span<const EnumMember<E>> Members() = delete;

template <> std::span<const EnumMember<TilesID>> Members<TilesID>();
template <> std::span<const EnumMember<BlockColorID>> Members<BlockColorID>();
template <> std::span<const EnumMember<Achivement>> Members<Achivement>();
template <> std::span<const EnumMember<PopUpSkillOrder>> Members<PopUpSkillOrder>();
template <> std::span<const EnumMember<GameMode>> Members<GameMode>();
template <> std::span<const EnumMember<Annoucement>> Members<Annoucement>();
template <> std::span<const EnumMember<MobileDeviceType>> Members<MobileDeviceType>();
template <> std::span<const EnumMember<MainMusic>> Members<MainMusic>();
template <> std::span<const EnumMember<SoundEffect>> Members<SoundEffect>();

/// Every value of `E` in declaration order.
template <typename E>
std::vector<E> AllValues() {
    std::vector<E> values;
    for (const EnumMember<E>& m : Members<E>()) values.push_back(m.value);
    return values;
}

/// The member's name ("LAVA_STONE"); "" for a number that names no member.
template <typename E>
const char* NameOf(E value) {
    for (const EnumMember<E>& m : Members<E>())
        if (m.value == value) return m.name;
    return "";
}

/// Exact, case-sensitive match of a member name. On failure `out` is left as it was.
template <typename E>
bool ParseName(const std::string& text, E& out) {
    for (const EnumMember<E>& m : Members<E>()) {
        if (text == m.name) {
            out = m.value;
            return true;
        }
    }
    return false;
}

// Named overloads for the level file loader and the state JSON: ToString gives the
// member name ("" for a number outside the enumeration); TryParse accepts exactly a
// member name and leaves `out` untouched otherwise.
const char* ToString(TilesID value);
const char* ToString(BlockColorID value);
const char* ToString(Achivement value);
const char* ToString(PopUpSkillOrder value);
const char* ToString(GameMode value);
const char* ToString(Annoucement value);
const char* ToString(MobileDeviceType value);
const char* ToString(MainMusic value);
const char* ToString(SoundEffect value);

bool TryParse(const std::string& text, TilesID& out);
bool TryParse(const std::string& text, BlockColorID& out);
bool TryParse(const std::string& text, Achivement& out);
bool TryParse(const std::string& text, PopUpSkillOrder& out);
bool TryParse(const std::string& text, GameMode& out);
bool TryParse(const std::string& text, Annoucement& out);
bool TryParse(const std::string& text, MobileDeviceType& out);
bool TryParse(const std::string& text, MainMusic& out);
bool TryParse(const std::string& text, SoundEffect& out);

}  // namespace Puzzle::Game::Definition
