/*
 * Holds one name table per game enumeration and generates the lookup functions declared in the
 * header from it. Members<E>() hands out a table as a span, and the header's NameOf and ParseName
 * templates search that span to turn a value into its name or a name into its value. ToString and
 * TryParse are thin overloads on top, used for example when level files are checked. A member
 * missing from its table would still compile, but would print as "" and be refused when parsed.
 */
#include "definitions/Definitions.h"

namespace Puzzle::Game::Definition {

namespace {

// The names must stay spelled exactly as the members: the level file stores colours by
// these strings.
#define FC_MEMBER(E, M) EnumMember<E>{E::M, #M}

// FC_MEMBER builds the value and the text from the same token, so the two cannot drift apart
// within a row. Rows follow the enumeration's order because Members and AllValues pass the table
// on as it stands.
constexpr EnumMember<TilesID> kTilesID[] = {
    FC_MEMBER(TilesID, EMPTY),        FC_MEMBER(TilesID, NORMAL_BLOCK),
    FC_MEMBER(TilesID, HEART),        FC_MEMBER(TilesID, BELL),
    FC_MEMBER(TilesID, ROCKET_ONE),   FC_MEMBER(TilesID, ROCKET_TWO),
    FC_MEMBER(TilesID, ROCKET_THREE), FC_MEMBER(TilesID, LAVA_STONE),
    FC_MEMBER(TilesID, BOMB_MINE),    FC_MEMBER(TilesID, TIME),
};

// HEART, BELL, LAVA_STONE and TIME are also TilesID names with other numbers: "LAVA_STONE" parses
// to 9 here but to 7 as a TilesID. The type of the out argument picks the table.
constexpr EnumMember<BlockColorID> kBlockColorID[] = {
    FC_MEMBER(BlockColorID, BLUE),
    FC_MEMBER(BlockColorID, DEEP_BLUE),
    FC_MEMBER(BlockColorID, GREEN),
    FC_MEMBER(BlockColorID, ORANGE),
    FC_MEMBER(BlockColorID, RED),
    FC_MEMBER(BlockColorID, VIOLET),
    FC_MEMBER(BlockColorID, YELLOW),
    FC_MEMBER(BlockColorID, HEART),
    FC_MEMBER(BlockColorID, BELL),
    FC_MEMBER(BlockColorID, LAVA_STONE),
    FC_MEMBER(BlockColorID, LAVA_STONE_FIRST_CRACK),
    FC_MEMBER(BlockColorID, LAVA_STONE_SECOND_CRACK),
    FC_MEMBER(BlockColorID, TIME),
    FC_MEMBER(BlockColorID, NO_COLOR),
};

constexpr EnumMember<Achivement> kAchivement[] = {
    FC_MEMBER(Achivement, BLOCK), FC_MEMBER(Achivement, HEART), FC_MEMBER(Achivement, BELL),
    FC_MEMBER(Achivement, LAVA),  FC_MEMBER(Achivement, SCORE),
};

constexpr EnumMember<PopUpSkillOrder> kPopUpSkillOrder[] = {
    FC_MEMBER(PopUpSkillOrder, EXCHANGE),   FC_MEMBER(PopUpSkillOrder, AXE),
    FC_MEMBER(PopUpSkillOrder, ROTATE),     FC_MEMBER(PopUpSkillOrder, SAME_COLOR),
    FC_MEMBER(PopUpSkillOrder, TIME),
};

constexpr EnumMember<GameMode> kGameMode[] = {
    FC_MEMBER(GameMode, LEVEL_MODE),
    FC_MEMBER(GameMode, TIME_MODE),
    FC_MEMBER(GameMode, HIVE_MODE),
};

constexpr EnumMember<Annoucement> kAnnoucement[] = {
    FC_MEMBER(Annoucement, NICE),
    FC_MEMBER(Annoucement, WELLDONE),
    FC_MEMBER(Annoucement, AWESOME),
    FC_MEMBER(Annoucement, FANTASTIC),
};

constexpr EnumMember<MobileDeviceType> kMobileDeviceType[] = {
    FC_MEMBER(MobileDeviceType, PHONE),
    FC_MEMBER(MobileDeviceType, TABLET),
};

constexpr EnumMember<MainMusic> kMainMusic[] = {
    FC_MEMBER(MainMusic, HOME_SCREEN),
    FC_MEMBER(MainMusic, IN_GAME),
    FC_MEMBER(MainMusic, IN_GAME_HIVE),
};

// Reads left to right, then down, matching the values 0 to 17; keep that order when adding a pair.
constexpr EnumMember<SoundEffect> kSoundEffect[] = {
    FC_MEMBER(SoundEffect, PICK_BLOCK),       FC_MEMBER(SoundEffect, PLACE_BLOCK),
    FC_MEMBER(SoundEffect, CANT_PLACE_BLOCK), FC_MEMBER(SoundEffect, DESTROY_LINE_BLOCK),
    FC_MEMBER(SoundEffect, VICTORY_SOUND),    FC_MEMBER(SoundEffect, NEW_RECORD),
    FC_MEMBER(SoundEffect, FANTASTIC_SOUND),  FC_MEMBER(SoundEffect, GAME_OVER),
    FC_MEMBER(SoundEffect, AXE_SKILL),        FC_MEMBER(SoundEffect, EXCHANGE_SKILL),
    FC_MEMBER(SoundEffect, TIME_SKILL),       FC_MEMBER(SoundEffect, ROTATE_SKILL),
    FC_MEMBER(SoundEffect, ROCKET_EFFECT),    FC_MEMBER(SoundEffect, LAVA_BREAK),
    FC_MEMBER(SoundEffect, COLLECT_ITEM),     FC_MEMBER(SoundEffect, BUTTON_CLICK),
    FC_MEMBER(SoundEffect, POP_UP),           FC_MEMBER(SoundEffect, BOMB_EXPLOSION),
};

#undef FC_MEMBER

}  // namespace

// Each use defines three functions for one enumeration. The span points into a constexpr table
// with static lifetime, so callers may keep it. The Members specialization comes first because the
// other two reach it through the templates. Searches are linear, which suits tables this short.
#define FC_ENUM_HELPERS(E, table)                                                   \
    template <> std::span<const EnumMember<E>> Members<E>() { return table; }      \
    const char* ToString(E value) { return NameOf(value); }                        \
    bool TryParse(const std::string& text, E& out) { return ParseName(text, out); }

// A new enumeration needs its declarations in the header, a table above and a line here. Without
// the line, the declared functions have no definition and their users fail to link.
FC_ENUM_HELPERS(TilesID, kTilesID)
FC_ENUM_HELPERS(BlockColorID, kBlockColorID)
FC_ENUM_HELPERS(Achivement, kAchivement)
FC_ENUM_HELPERS(PopUpSkillOrder, kPopUpSkillOrder)
FC_ENUM_HELPERS(GameMode, kGameMode)
FC_ENUM_HELPERS(Annoucement, kAnnoucement)
FC_ENUM_HELPERS(MobileDeviceType, kMobileDeviceType)
FC_ENUM_HELPERS(MainMusic, kMainMusic)
FC_ENUM_HELPERS(SoundEffect, kSoundEffect)

#undef FC_ENUM_HELPERS

}  // namespace Puzzle::Game::Definition
