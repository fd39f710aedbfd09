#pragma once
// Level mode on a catalogue of the test's own: a level file written for the test,
// the square-board scene on it, and real pointer clicks on the HUD's buttons.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardFixture.h"
#include "definitions/LevelConfig.h"
#include "definitions/LevelManager.h"
#include "gameplay_ui/GameplayUI.h"
#include "gameplay_ui/PopupMarker.h"
#include "leaderboard/HttpController.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"

namespace level_test {

using namespace board_test;
using Puzzle::Block::GameUIManager::GameplayUI;
using Puzzle::Game::Definition::BlockCordination;
using Puzzle::Game::Definition::BlockTarget;
using Puzzle::Game::Definition::LevelConfig;
using Puzzle::Game::Definition::LevelManager;
using Puzzle::Game::Definition::Target;

inline Target Level(int score, int heart, int bell, int lava, BlockTarget one, BlockTarget two,
                    std::vector<BlockCordination> cells = {}) {
    return {score, heart, bell, lava, {std::move(one), std::move(two)}, std::move(cells)};
}

/// A level that nothing in a short test wins.
inline Target Plain() { return Level(5000, 0, 0, 0, {"BLUE", 0}, {"RED", 0}); }

class LevelTest : public BoardTest {
public:
    /// Settings to store before the scene starts (the scene reads them at start).
    std::function<void()> beforeScene;

    void TearDown() override {
        BoardTest::TearDown();
        // The next test reads the shipped catalogue again.
        LevelManager::ResetForTests();
        Puzzle::Game::Leaderboard::HttpController::TakeSentRequests();
    }

    /// Opens the square board on `levels`, with "currentLevel" stored as `stored` (not
    /// stored when negative). Runs a few frames; a level-target pop-up may be open.
    void OpenLevels(const std::vector<Target>& levels, int stored = -1, bool timeMode = false) {
        Close();
        const std::string path = WriteLevelFile(levels);
        engine::RandomSeeds::setOverride(7);
        w = std::make_unique<HeadlessWorld>(540, 960);
        W().resources().overridePath("LevelConfig", path);
        LevelManager::ResetForTests();
        // No registration request: the player is known to the leaderboard.
        PlayerPrefs::SetInt("use_id", 42);
        PlayerPrefs::SetString("use_name", "Bea");
        if (stored >= 0) PlayerPrefs::SetInt("currentLevel", stored);
        if (beforeScene) beforeScene();
        DrawSpritesOnce();
        scenes::RegisterHudTemplates();
        scenes::RegisterGamePlayScene();
        if (timeMode) PassInformation::Create(true);
        LoadScene();
    }

    /// Loads the scene again in the same world (the settings stay).
    void LoadScene() {
        engine::AsyncOperation op = W().loadSceneAsync(scenes::kGamePlay);
        for (int i = 0; i < 10 && !op.isDone(); ++i) W().step();
        W().step();  // Start
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        Step(20);
        W().audio().takePlayed();
        Puzzle::Game::Leaderboard::HttpController::TakeSentRequests();
    }

    /// Opens and gets ready to play: the target pop-up, if any, closed by its button.
    void OpenToPlay(const std::vector<Target>& levels, int stored = -1) {
        OpenLevels(levels, stored);
        if (IsOpen("popUpLevelMode")) {
            ASSERT_TRUE(Click("ClosePopUpTarget"));
        }
        Settle();
        Sounds();
    }

    GameplayUI& Ui() { return *GameplayUI::Instance; }
    std::vector<std::string> Popups() { return PopupMarker::OpenPopups(); }
    bool IsOpen(const std::string& name) {
        auto p = Popups();
        return std::find(p.begin(), p.end(), name) != p.end();
    }

    /// A real pointer click on the centre of the shown button bound to `handler`.
    bool Click(const std::string& handler) {
        engine::UIButton* found = nullptr;
        std::vector<engine::GameObject*> stack;
        for (auto& r : W().roots()) stack.push_back(r.get());
        while (!stack.empty() && !found) {
            engine::GameObject* g = stack.back();
            stack.pop_back();
            if (g->isDestroyed()) continue;
            for (auto& ch : g->children()) stack.push_back(ch.get());
            if (auto* b = g->getComponent<engine::UIButton>();
                b && b->handlerName == handler && g->activeInHierarchy() && b->interactable)
                found = b;
        }
        if (!found) return false;
        engine::Vec2 at = found->gameObject()->getComponent<engine::UIRect>()->screenRect().center();
        W().input().pointerDown(at);
        Step();
        W().input().pointerUp(at);
        Step();
        return true;
    }

    /// Runs frames until `done` holds (at most `seconds` of real time).
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) Step();
        return done();
    }

    /// A one-cell piece in slot 0, dropped on (c, r); `sprite` marks it as an item.
    void DropOne(int c, int r, BlockColorID color, const std::string& sprite = "") {
        TetrisBlock* p = OfferShape(0, {{0, 0}}, int(color));
        if (!sprite.empty()) p->Cell(0)->getComponent<engine::SpriteRenderer>()->sprite = sprite;
        Drag(0, c, r);
    }

    static std::string Text(const engine::Ref<engine::UIText>& t) { return t.get() ? t->text : std::string("<none>"); }

private:
    std::string WriteLevelFile(const std::vector<Target>& levels) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        std::filesystem::path dir = std::filesystem::path(FC_BINARY_DIR) / "level_goals_files";
        std::filesystem::create_directories(dir);
        std::filesystem::path file = dir / (name + ".json");
        LevelConfig config{levels};
        std::ofstream(file) << nlohmann::json(config).dump(1);
        return file.string();
    }
};

}  // namespace level_test
