// Every enumeration member checked by name and number against the game's table. The
// numbers are stored and compared across components, so a renumbering must fail here.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "definitions/Definitions.h"
#include "definitions/SkillEnums.h"

namespace {

using namespace Puzzle::Game::Definition;
namespace GM = Puzzle::Block::GameManager;
namespace UI = Puzzle::Block::GameUIManager;
namespace GMH = Puzzle::Block::GameManager_HiveMode;
namespace UIH = Puzzle::Block::GamePlayUI_HiveMode;

// One expected member with its number and exact spelling. Because the row is typed by its
// enumeration, a member of another enumeration with the same name does not compile here.
template <typename E>
struct Row {
    E member;
    std::int32_t value;
    const char* name;
};

// The rows must list the members in declaration order and cover all of them.
template <typename E>
void ExpectMembers(std::initializer_list<Row<E>> rows) {
    // The numbers are compared as 32-bit signed integers, so an enumeration with a different
    // underlying type is rejected when the test is built.
    static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>);
    const auto members = Members<E>();
    // Must stop on a mismatch, because the loop uses the row count to index the member list. It
    // also catches a member added without a row.
    ASSERT_EQ(members.size(), rows.size());
    std::size_t i = 0;
    for (const Row<E>& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<std::int32_t>(row.member), row.value);
        // Ties the row's place to the member list: row i must match entry i, so two swapped rows
        // fail even if each has the right number.
        EXPECT_EQ(static_cast<std::int32_t>(members[i].value), row.value);
        EXPECT_STREQ(members[i].name, row.name);
        EXPECT_STREQ(ToString(row.member), row.name);
        // Starts at number 0, which is also the right answer for a first member. The returned true
        // is therefore needed as well as the number to show that parsing worked.
        E parsed{};
        EXPECT_TRUE(TryParse(row.name, parsed));
        EXPECT_EQ(static_cast<std::int32_t>(parsed), row.value);
        ++i;
    }
}

// Some names also occur in BlockColorID with other numbers: HEART is 2 here and 7 there,
// LAVA_STONE 7 and 9, TIME 9 and 12. Casting a number from one to the other gives the wrong
// member.
TEST(Enumerations, TilesID) {
    ExpectMembers<TilesID>({
        {TilesID::EMPTY, 0, "EMPTY"},
        {TilesID::NORMAL_BLOCK, 1, "NORMAL_BLOCK"},
        {TilesID::HEART, 2, "HEART"},
        {TilesID::BELL, 3, "BELL"},
        {TilesID::ROCKET_ONE, 4, "ROCKET_ONE"},
        {TilesID::ROCKET_TWO, 5, "ROCKET_TWO"},
        {TilesID::ROCKET_THREE, 6, "ROCKET_THREE"},
        {TilesID::LAVA_STONE, 7, "LAVA_STONE"},
        {TilesID::BOMB_MINE, 8, "BOMB_MINE"},
        {TilesID::TIME, 9, "TIME"},
    });
}

// The seven plain colours fill 0 to 6 without a gap, which lets the board tests pick one with a
// remainder of 7. NO_COLOR is 13, so a zeroed colour means BLUE, not the absence of one.
TEST(Enumerations, BlockColorID) {
    ExpectMembers<BlockColorID>({
        {BlockColorID::BLUE, 0, "BLUE"},
        {BlockColorID::DEEP_BLUE, 1, "DEEP_BLUE"},
        {BlockColorID::GREEN, 2, "GREEN"},
        {BlockColorID::ORANGE, 3, "ORANGE"},
        {BlockColorID::RED, 4, "RED"},
        {BlockColorID::VIOLET, 5, "VIOLET"},
        {BlockColorID::YELLOW, 6, "YELLOW"},
        {BlockColorID::HEART, 7, "HEART"},
        {BlockColorID::BELL, 8, "BELL"},
        {BlockColorID::LAVA_STONE, 9, "LAVA_STONE"},
        {BlockColorID::LAVA_STONE_FIRST_CRACK, 10, "LAVA_STONE_FIRST_CRACK"},
        {BlockColorID::LAVA_STONE_SECOND_CRACK, 11, "LAVA_STONE_SECOND_CRACK"},
        {BlockColorID::TIME, 12, "TIME"},
        {BlockColorID::NO_COLOR, 13, "NO_COLOR"},
    });
}

// HEART and BELL are 1 and 2 here but 2 and 3 in TilesID, so the two need an explicit mapping.
TEST(Enumerations, Achivement) {
    ExpectMembers<Achivement>({
        {Achivement::BLOCK, 0, "BLOCK"},
        {Achivement::HEART, 1, "HEART"},
        {Achivement::BELL, 2, "BELL"},
        {Achivement::LAVA, 3, "LAVA"},
        {Achivement::SCORE, 4, "SCORE"},
    });
}

// The order runs parallel to the square board controller's skills, but EXCHANGE and AXE stand
// where that one has REPLACE_BLOCK and WOODEN_AXE. The numbers line up while most names do not.
TEST(Enumerations, PopUpSkillOrder) {
    ExpectMembers<PopUpSkillOrder>({
        {PopUpSkillOrder::EXCHANGE, 0, "EXCHANGE"},
        {PopUpSkillOrder::AXE, 1, "AXE"},
        {PopUpSkillOrder::ROTATE, 2, "ROTATE"},
        {PopUpSkillOrder::SAME_COLOR, 3, "SAME_COLOR"},
        {PopUpSkillOrder::TIME, 4, "TIME"},
    });
}

TEST(Enumerations, GameMode) {
    ExpectMembers<GameMode>({
        {GameMode::LEVEL_MODE, 0, "LEVEL_MODE"},
        {GameMode::TIME_MODE, 1, "TIME_MODE"},
        {GameMode::HIVE_MODE, 2, "HIVE_MODE"},
    });
}

TEST(Enumerations, Annoucement) {
    ExpectMembers<Annoucement>({
        {Annoucement::NICE, 0, "NICE"},
        {Annoucement::WELLDONE, 1, "WELLDONE"},
        {Annoucement::AWESOME, 2, "AWESOME"},
        {Annoucement::FANTASTIC, 3, "FANTASTIC"},
    });
}

TEST(Enumerations, MobileDeviceType) {
    ExpectMembers<MobileDeviceType>({
        {MobileDeviceType::PHONE, 0, "PHONE"},
        {MobileDeviceType::TABLET, 1, "TABLET"},
    });
}

TEST(Enumerations, MainMusic) {
    ExpectMembers<MainMusic>({
        {MainMusic::HOME_SCREEN, 0, "HOME_SCREEN"},
        {MainMusic::IN_GAME, 1, "IN_GAME"},
        {MainMusic::IN_GAME_HIVE, 2, "IN_GAME_HIVE"},
    });
}

// The numbers run from 0 to 17. A sound appended at the end takes 18 and needs a row here, and the
// check further down that 18 has no name must move on too.
TEST(Enumerations, SoundEffect) {
    ExpectMembers<SoundEffect>({
        {SoundEffect::PICK_BLOCK, 0, "PICK_BLOCK"},
        {SoundEffect::PLACE_BLOCK, 1, "PLACE_BLOCK"},
        {SoundEffect::CANT_PLACE_BLOCK, 2, "CANT_PLACE_BLOCK"},
        {SoundEffect::DESTROY_LINE_BLOCK, 3, "DESTROY_LINE_BLOCK"},
        {SoundEffect::VICTORY_SOUND, 4, "VICTORY_SOUND"},
        {SoundEffect::NEW_RECORD, 5, "NEW_RECORD"},
        {SoundEffect::FANTASTIC_SOUND, 6, "FANTASTIC_SOUND"},
        {SoundEffect::GAME_OVER, 7, "GAME_OVER"},
        {SoundEffect::AXE_SKILL, 8, "AXE_SKILL"},
        {SoundEffect::EXCHANGE_SKILL, 9, "EXCHANGE_SKILL"},
        {SoundEffect::TIME_SKILL, 10, "TIME_SKILL"},
        {SoundEffect::ROTATE_SKILL, 11, "ROTATE_SKILL"},
        {SoundEffect::ROCKET_EFFECT, 12, "ROCKET_EFFECT"},
        {SoundEffect::LAVA_BREAK, 13, "LAVA_BREAK"},
        {SoundEffect::COLLECT_ITEM, 14, "COLLECT_ITEM"},
        {SoundEffect::BUTTON_CLICK, 15, "BUTTON_CLICK"},
        {SoundEffect::POP_UP, 16, "POP_UP"},
        {SoundEffect::BOMB_EXPLOSION, 17, "BOMB_EXPLOSION"},
    });
}

TEST(SkillEnumerations, SquareBoardController) {
    ExpectMembers<GM::EnergyBarNormal>({
        {GM::EnergyBarNormal::REPLACE_BLOCK, 0, "REPLACE_BLOCK"},
        {GM::EnergyBarNormal::WOODEN_AXE, 1, "WOODEN_AXE"},
        {GM::EnergyBarNormal::ROTATE_BLOCK, 2, "ROTATE_BLOCK"},
        {GM::EnergyBarNormal::SAME_COLOR, 3, "SAME_COLOR"},
        {GM::EnergyBarNormal::TIME, 4, "TIME"},
    });
}

// Matches the controller's numbers 0 to 3 but has no TIME, so the controller's 4 has no
// counterpart here.
TEST(SkillEnumerations, SquareBoardDisplay) {
    ExpectMembers<UI::EnergyBar>({
        {UI::EnergyBar::REPLACE_BLOCK, 0, "REPLACE_BLOCK"},
        {UI::EnergyBar::WOODEN_AXE, 1, "WOODEN_AXE"},
        {UI::EnergyBar::ROTATE_BLOCK, 2, "ROTATE_BLOCK"},
        {UI::EnergyBar::SAME_COLOR, 3, "SAME_COLOR"},
    });
}

// The first two skills are swapped compared with the square board: the axe is 0 and replace is 1.
// SAME_COLOR moves from 3 to 2 because there is no rotate skill.
TEST(SkillEnumerations, HiveController) {
    ExpectMembers<GMH::EnergyBarHive>({
        {GMH::EnergyBarHive::WOODEN_AXE, 0, "WOODEN_AXE"},
        {GMH::EnergyBarHive::REPLACE_BLOCK, 1, "REPLACE_BLOCK"},
        {GMH::EnergyBarHive::SAME_COLOR, 2, "SAME_COLOR"},
    });
}

// Agrees with the hive controller number for number, unlike the square board's pair, where the
// display lacks one member.
TEST(SkillEnumerations, HiveDisplay) {
    ExpectMembers<UIH::EnergyBar>({
        {UIH::EnergyBar::WOODEN_AXE, 0, "WOODEN_AXE"},
        {UIH::EnergyBar::REPLACE_BLOCK, 1, "REPLACE_BLOCK"},
        {UIH::EnergyBar::SAME_COLOR, 2, "SAME_COLOR"},
    });
}

// Only the exact member name parses; anything else leaves the target as it was.
TEST(EnumNames, ParsingIsExactAndCaseSensitive) {
    // Covers wrong case, stray spaces, a space for the underscore, a name cut short and a number
    // given as text. LAVA_STONE_FIRST_CRACK and NO_COLOR are real names, but of BlockColorID.
    for (const char* text : {"Lava_Stone", "lava_stone", "LAVA_STONE ", " LAVA_STONE",
                             "LAVA STONE", "LAVA_STONE_FIRST_CRACK", "LAVA_STON", "7", "",
                             "NO_COLOR"}) {
        SCOPED_TRACE(text);
        // Starts from a member whose number is not 0, so a failed parse that reset the target
        // would be noticed.
        TilesID tile = TilesID::BOMB_MINE;
        EXPECT_FALSE(TryParse(text, tile));
        EXPECT_EQ(tile, TilesID::BOMB_MINE);
    }
    // The level file's colour strings: the sprite name "deep blue" is not a member name.
    BlockColorID color = BlockColorID::RED;
    EXPECT_FALSE(TryParse("deep blue", color));
    EXPECT_FALSE(TryParse("Deep_Blue", color));
    EXPECT_EQ(color, BlockColorID::RED);
    // The target is still RED after the two failures, so DEEP_BLUE can only come from this call.
    EXPECT_TRUE(TryParse("DEEP_BLUE", color));
    EXPECT_EQ(color, BlockColorID::DEEP_BLUE);
}

// Tries the first number past the end of several enumerations, such as 10 where TilesID stops at
// 9, and one below zero.
TEST(EnumNames, NumbersOutsideTheEnumerationHaveNoName) {
    EXPECT_STREQ(ToString(static_cast<TilesID>(10)), "");
    EXPECT_STREQ(ToString(static_cast<TilesID>(-1)), "");
    EXPECT_STREQ(ToString(static_cast<BlockColorID>(14)), "");
    EXPECT_STREQ(ToString(static_cast<SoundEffect>(18)), "");
    EXPECT_STREQ(ToString(static_cast<UIH::EnergyBar>(3)), "");
}

// Each owner's skill order is its own: a name valid for one owner need not exist for
// another, and equal names carry different numbers.
TEST(EnumNames, SkillOwnersKeepTheirOwnOrder) {
    // TIME exists for the square board's controller but not for its display, and ROTATE_BLOCK
    // exists for neither hive owner.
    UI::EnergyBar squareSlot = UI::EnergyBar::SAME_COLOR;
    EXPECT_FALSE(TryParse("TIME", squareSlot));
    UIH::EnergyBar hiveSlot = UIH::EnergyBar::SAME_COLOR;
    EXPECT_FALSE(TryParse("ROTATE_BLOCK", hiveSlot));
    EXPECT_EQ(hiveSlot, UIH::EnergyBar::SAME_COLOR);

    GM::EnergyBarNormal square{};
    GMH::EnergyBarHive hive{};
    // Both parses must succeed before the numbers mean anything, since both targets start at 0 and
    // 0 is the hive's correct answer. The same name then gives 1 for the square board and 0 for
    // the hive.
    ASSERT_TRUE(TryParse("WOODEN_AXE", square));
    ASSERT_TRUE(TryParse("WOODEN_AXE", hive));
    EXPECT_NE(static_cast<int>(square), static_cast<int>(hive));
}

// Each value must equal its own position, so the list has no gap, repeat or reordering, and a
// colour's number can serve as its index.
TEST(EnumNames, AllValuesFollowDeclarationOrder) {
    const auto colors = AllValues<BlockColorID>();
    ASSERT_EQ(colors.size(), 14u);
    for (std::size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(colors[i]), i);
    EXPECT_EQ(AllValues<GMH::EnergyBarHive>().front(), GMH::EnergyBarHive::WOODEN_AXE);
}

}  // namespace
