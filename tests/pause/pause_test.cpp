// The pause panel: freezing and resuming the game, when a press does nothing, the
// restart, the way back to the menu, and the music and sound switches.
#include <functional>

#include "PauseFixture.h"
#include "platform/Audio.h"
#include "shell/MusicManager.h"

namespace pause_test {

namespace {
/// A level with one laid block, so a restart has something to lay again.
Target LaidLevel() { return Level(5000, 0, 0, 0, {"BLUE", 0}, {"RED", 0}, {{2, 2, "NORMAL_BLOCK", "GREEN"}}); }
}  // namespace

// Pausing stops game time and keeps the pieces out of reach; resuming gives both back.
// The panel counts as open from the press to the resume press, not while it fades.
TEST_F(PauseTest, PauseFreezesTheGameUntilResumed) {
    OpenToPlay({Plain()});
    ASSERT_TRUE(ClickObject("PauseButton"));
    EXPECT_EQ(W().time().timeScale, 0.f);
    EXPECT_TRUE(PauseOpen());
    EXPECT_FALSE(Pickable(0));
    const double frozenAt = W().time().time;
    Step(30);
    EXPECT_EQ(W().time().time, frozenAt);
    // The opening plays in real time.
    EXPECT_FLOAT_EQ(Ui().pausePanel->find("Window")->transform().localScale.x, 1.f);
    TetrisBlock* piece = Piece(0);
    Press(0);
    EXPECT_FALSE(piece->isBeingHeld);
    Release();

    ASSERT_TRUE(ClickObject("ResumeButton"));
    EXPECT_EQ(W().time().timeScale, 1.f);
    EXPECT_FALSE(PauseOpen());
    EXPECT_TRUE(Ui().pausePanel->activeSelf()) << "still fading out";
    Step(30);
    EXPECT_FALSE(Ui().pausePanel->activeSelf());
    EXPECT_GT(W().time().time, frozenAt);
    EXPECT_TRUE(Pickable(0));
    Drag(0, 5, 5);
    EXPECT_EQ(Tile(5, 5)->tilesID, TilesID::NORMAL_BLOCK);
}

// The pause press does nothing while an effect plays, or without exactly one finger on
// the screen; once that is over one finger opens the panel.
TEST_F(PauseTest, PausePressIsIgnoredDuringEffectsAndWithoutOneFinger) {
    struct Case {
        const char* name;
        std::function<void(PauseTest&)> press;
    };
    const Case cases[] = {
        {"a clear is shattering",
         [](PauseTest& t) {
             t.FillRow(0, 1, 9);
             t.DropOne(0, 0, BlockColorID::RED);
             ASSERT_TRUE(t.gm->isEffectRunning);
             t.ClickObject("PauseButton");
         }},
        {"no finger (a call from code)", [](PauseTest& t) { t.Ui().PauseButton(); }},
        {"a second finger on the board",
         [](PauseTest& t) {
             const engine::Vec2 board = t.Screen(t.gm->TileCenter(5, 5));
             t.W().input().pointerDown(board, 1);
             t.Step();
             t.ClickObject("PauseButton");
             t.W().input().pointerUp(board, 1);
             t.Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenToPlay({Plain()});
        c.press(*this);
        EXPECT_FALSE(PauseOpen());
        EXPECT_EQ(W().time().timeScale, 1.f);
        Settle();
        ASSERT_TRUE(ClickObject("PauseButton"));
        EXPECT_TRUE(PauseOpen());
    }
}

// A background notice while a piece is held puts the piece back and pauses; without a
// held piece the notice leaves the game running.
TEST_F(PauseTest, GoingToTheBackgroundWithAHeldPiecePauses) {
    OpenToPlay({Plain()});
    W().sendApplicationPause(true);
    Step();
    EXPECT_FALSE(PauseOpen());

    TetrisBlock* piece = Hold(0, 4, 4);
    W().sendApplicationPause(true);
    EXPECT_TRUE(PauseOpen());
    EXPECT_EQ(W().time().timeScale, 0.f);
    EXPECT_FALSE(piece->isBeingHeld);
    Release();
    EXPECT_EQ(Tile(4, 4)->tilesID, TilesID::EMPTY);
    EXPECT_EQ(piece->transform().position(), gm->blockSpawnLocation[0]);
}

// Replay: the score and the board start again with the level's laid cells, the panel
// closes with a click, and level mode shows the level's targets again.
TEST_F(PauseTest, ReplayStartsAFreshBoard) {
    struct Case {
        const char* name;
        bool timeMode;
        bool targetsShown;
        const char* title;
        engine::Ref<engine::UIText> GameplayUI::*scoreText;
        const char* score;
    };
    const Case cases[] = {
        {"level mode", false, true, "LEVEL 1", &GameplayUI::scoreCountText, "<color=red>0</color>/5000"},
        {"time mode", true, false, "PAUSED", &GameplayUI::scoreTimeMode, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLevels({LaidLevel()}, -1, c.timeMode);
        if (IsOpen("popUpLevelMode")) {
            ASSERT_TRUE(Click("ClosePopUpTarget"));
        }
        Settle();
        Drag(0, 6, 6);
        Drag(1, 4, 6);
        FillRow(7, 0, 5);
        Settle();
        ASSERT_GT(gm->GetScore(), 0);
        ASSERT_TRUE(ClickObject("PauseButton"));
        EXPECT_EQ(LevelTest::Text(Ui().txtTitlePause), c.title);
        Sounds();

        ASSERT_TRUE(ClickObject("ReplayButton"));
        EXPECT_EQ(W().time().timeScale, 1.f);
        EXPECT_FALSE(PauseOpen());
        EXPECT_EQ(Sounds(), std::vector<std::string>{"BUTTON_CLICK"});
        EXPECT_EQ(IsOpen("popUpLevelMode"), c.targetsShown);
        EXPECT_EQ(gm->GetScore(), 0);
        EXPECT_EQ((Ui().*c.scoreText)->text, c.score);
        // Only the laid block is left (time mode also lays fresh lava stones).
        EXPECT_EQ(CountCells(TilesID::NORMAL_BLOCK), 1);
        EXPECT_EQ(Tile(2, 2)->tilesID, TilesID::NORMAL_BLOCK);
        Step(30);
        EXPECT_FALSE(Ui().pausePanel->activeSelf());
        ASSERT_TRUE(RunUntil([this] { return gm->currentBlockList.size() == 3 && Piece(2); }, 3));
    }
}

TEST_F(PauseTest, MenuButtonGoesBackToTheMenu) {
    OpenToPlay({Plain()});
    scenes::RegisterMainMenuScene();
    ASSERT_TRUE(ClickObject("PauseButton"));
    ASSERT_TRUE(ClickObject("ReturnToMenu"));
    ASSERT_TRUE(RunUntil([this] { return W().activeScene() == scenes::kMainMenu; }, 3));
    EXPECT_EQ(W().time().timeScale, 1.f);
    EXPECT_EQ(W().audio().currentMusic(), "HOME_SCREEN");
}

// Each switch turns its sound off and on again, shows it on its button and stores it;
// the click of the switch is heard unless it has just silenced the effects.
TEST_F(PauseTest, SwitchesTurnTheirSoundOffAndOn) {
    struct Case {
        const char* button;
        const char* key;
        engine::Ref<engine::UIImage> GameplayUI::*image;
        const char *onImage, *offImage;
        float (engine::Audio::*volume)() const;
        std::vector<std::string> heardWhenOff;
    };
    const std::vector<std::string> click{"BUTTON_CLICK"};
    const Case cases[] = {
        {"MusicButton", "isMusicOn", &GameplayUI::musicButton, "icon_music", "icon_music_off",
         &engine::Audio::musicVolume, click},
        {"SFSXButton", "isSFXOn", &GameplayUI::sfxButton, "icon_sfx", "icon_sfx_off", &engine::Audio::effectsVolume,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        OpenToPlay({Plain()});
        ASSERT_TRUE(ClickObject("PauseButton"));
        EXPECT_EQ((Ui().*c.image)->sprite, c.onImage);
        Sounds();

        ASSERT_TRUE(ClickObject(c.button));
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0);
        EXPECT_EQ((W().audio().*c.volume)(), 0.f);
        EXPECT_EQ((Ui().*c.image)->sprite, c.offImage);
        EXPECT_EQ(Sounds(), c.heardWhenOff);

        ASSERT_TRUE(ClickObject(c.button));
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1);
        EXPECT_GT((W().audio().*c.volume)(), 0.f);
        EXPECT_EQ((Ui().*c.image)->sprite, c.onImage);
        EXPECT_EQ(Sounds(), click);
        EXPECT_TRUE(PauseOpen()) << "the switches leave the panel open";
    }
}

// With the effects off, playing makes no sound at all.
TEST_F(PauseTest, EffectsOffSilencesPlay) {
    OpenToPlay({Plain()});
    ASSERT_TRUE(ClickObject("PauseButton"));
    ASSERT_TRUE(ClickObject("SFSXButton"));
    ASSERT_TRUE(ClickObject("ResumeButton"));
    Settle();
    FillRow(0, 1, 9);
    DropOne(0, 0, BlockColorID::RED);
    Settle();
    ASSERT_EQ(Tile(5, 0)->tilesID, TilesID::EMPTY) << "the row was cleared";
    EXPECT_TRUE(Sounds().empty());
}

// The switch pictures follow the stored settings when the board starts.
TEST_F(PauseTest, SwitchImagesFollowTheStoredSettings) {
    struct Case {
        int music, sfx;
        const char *musicImage, *sfxImage;
    };
    const Case cases[] = {{0, 1, "icon_music_off", "icon_sfx"}, {1, 0, "icon_music", "icon_sfx_off"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.musicImage);
        beforeScene = [c] {
            PlayerPrefs::SetInt("isMusicOn", c.music);
            PlayerPrefs::SetInt("isSFXOn", c.sfx);
        };
        OpenToPlay({Plain()});
        EXPECT_EQ(Ui().musicButton->sprite, c.musicImage);
        EXPECT_EQ(Ui().sfxButton->sprite, c.sfxImage);
        EXPECT_EQ(W().audio().musicVolume(), float(c.music));
    }
}

}  // namespace pause_test
