/*
 * Pairs the members of four skill enumerations with their names and gives each enumeration its
 * text conversions. The constant tables are handed out by the Members specialisations, while
 * ToString and TryParse pass their work to the shared NameOf and ParseName. Nothing here changes
 * at run time.
 */
#include "definitions/SkillEnums.h"

namespace Puzzle::Game::Definition {

namespace {

namespace GM = Puzzle::Block::GameManager;
namespace UI = Puzzle::Block::GameUIManager;
namespace GMH = Puzzle::Block::GameManager_HiveMode;
namespace UIH = Puzzle::Block::GamePlayUI_HiveMode;

// Value and text come from the same token, so they cannot drift apart: SAME_COLOR with the hive
// controller's enumeration gives the value 2 and the text "SAME_COLOR".
#define FC_MEMBER(E, M) EnumMember<E>{E::M, #M}

// The compiler does not compare a table with its enumeration, so a new member needs its own entry
// here.
constexpr EnumMember<GM::EnergyBarNormal> kEnergyBarNormal[] = {
    FC_MEMBER(GM::EnergyBarNormal, REPLACE_BLOCK), FC_MEMBER(GM::EnergyBarNormal, WOODEN_AXE),
    FC_MEMBER(GM::EnergyBarNormal, ROTATE_BLOCK),  FC_MEMBER(GM::EnergyBarNormal, SAME_COLOR),
    FC_MEMBER(GM::EnergyBarNormal, TIME),
};

constexpr EnumMember<UI::EnergyBar> kEnergyBarUI[] = {
    FC_MEMBER(UI::EnergyBar, REPLACE_BLOCK), FC_MEMBER(UI::EnergyBar, WOODEN_AXE),
    FC_MEMBER(UI::EnergyBar, ROTATE_BLOCK),  FC_MEMBER(UI::EnergyBar, SAME_COLOR),
};

// Here WOODEN_AXE is 0, but 1 in the square-board tables, so a name has a number only together
// with its enumeration.
constexpr EnumMember<GMH::EnergyBarHive> kEnergyBarHive[] = {
    FC_MEMBER(GMH::EnergyBarHive, WOODEN_AXE),
    FC_MEMBER(GMH::EnergyBarHive, REPLACE_BLOCK),
    FC_MEMBER(GMH::EnergyBarHive, SAME_COLOR),
};

constexpr EnumMember<UIH::EnergyBar> kEnergyBarHiveUI[] = {
    FC_MEMBER(UIH::EnergyBar, WOODEN_AXE),
    FC_MEMBER(UIH::EnergyBar, REPLACE_BLOCK),
    FC_MEMBER(UIH::EnergyBar, SAME_COLOR),
};

#undef FC_MEMBER

}  // namespace

// The span refers to a static array and stays valid for the whole run.
template <>
std::span<const EnumMember<GM::EnergyBarNormal>> Members<GM::EnergyBarNormal>() {
    return kEnergyBarNormal;
}
template <>
std::span<const EnumMember<UI::EnergyBar>> Members<UI::EnergyBar>() {
    return kEnergyBarUI;
}
template <>
std::span<const EnumMember<GMH::EnergyBarHive>> Members<GMH::EnergyBarHive>() {
    return kEnergyBarHive;
}
template <>
std::span<const EnumMember<UIH::EnergyBar>> Members<UIH::EnergyBar>() {
    return kEnergyBarHiveUI;
}

}  // namespace Puzzle::Game::Definition

// Both functions are defined in the enumeration's own namespace to match the header's
// declarations, which also keeps the two types named EnergyBar apart. The macro opens that
// namespace itself, so it has to be used outside any other.
#define FC_SKILL_HELPERS(NS, E)                                                        \
    namespace NS {                                                                     \
    const char* ToString(E value) { return Puzzle::Game::Definition::NameOf(value); } \
    bool TryParse(const std::string& text, E& out) {                                   \
        return Puzzle::Game::Definition::ParseName(text, out);                         \
    }                                                                                  \
    }

FC_SKILL_HELPERS(Puzzle::Block::GameManager, EnergyBarNormal)
FC_SKILL_HELPERS(Puzzle::Block::GameUIManager, EnergyBar)
FC_SKILL_HELPERS(Puzzle::Block::GameManager_HiveMode, EnergyBarHive)
FC_SKILL_HELPERS(Puzzle::Block::GamePlayUI_HiveMode, EnergyBar)

#undef FC_SKILL_HELPERS
