#pragma once
// The end of a game on the headless square board: dead ends, the end pop-ups clicked with
// real pointer events, and the local advert network behind the revive.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdsTestSupport.h"
#include "board/BoardFixture.h"
#include "gameplay_ui/GameplayUI.h"
#include "gameplay_ui/PopupMarker.h"
#include "leaderboard/HttpController.h"
#include "platform/Physics.h"
#include "platform/Log.h"
#include "platform/ads/TestAdNetwork.h"
#include "shell/CommonUtils.h"

namespace game_over_test {

using namespace board_test;
using engine::ads::AdKind;
using engine::ads::NetworkMode;
using engine::ads::TestAdNetwork;
using Puzzle::Game::Common::CommonUtils;

using Names = std::vector<std::string>;

/// A domino, a 2 x 2 square and a corner: none fits into single-cell holes.
inline const scenes::CellOffsets kDomino{{0, 0}, {1, 0}};
inline const scenes::CellOffsets kSquare{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
inline const scenes::CellOffsets kCorner{{0, 0}, {1, 0}, {0, 1}};

class EndOfGameTest : public BoardTest {
public:
    RecordingBackend* backend = nullptr;

    /// Opens "GamePlay" on a backend that remembers the clipboard, past the level's goal
    /// pop-up, with the advert network set up and an advert of each kind loaded.
    void OpenGame(bool timeMode = false, uint64_t seed = 7) {
        Close();
        engine::RandomSeeds::setOverride(seed);
        w = std::make_unique<HeadlessWorld>(540, 960);
        w->world.reset();  // one world at a time
        auto b = std::make_unique<RecordingBackend>(engine::makeHeadlessBackend(540, 960));
        backend = b.get();
        w->world = std::make_unique<engine::World>(std::move(b));
        DrawSpritesOnce();
        scenes::RegisterHudTemplates();
        scenes::RegisterGamePlayScene();
        scenes::RegisterMainMenuScene();
        if (timeMode) PassInformation::Create(true);
        engine::AsyncOperation op = W().loadSceneAsync(scenes::kGamePlay);
        for (int i = 0; i < 10 && !op.isDone(); ++i) W().step();
        W().step();
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        // A level opens with its goals on show; these games start past that.
        W().runFor(TestAdNetwork::kInitSeconds + TestAdNetwork::kLoadSeconds + 0.2);
        if (!timeMode)
            if (auto* hud = Puzzle::Block::GameUIManager::GameplayUI::Instance) hud->ClosePopUpTarget();
        W().time().timeScale = 1;
        Settle();
        ASSERT_NE(Puzzle::Game::Ads::AdManager::Instance.get(), nullptr);
        ASSERT_NE(Puzzle::Game::Ads::AdManager::Instance->AdmobHandler(), nullptr);
        NoGoalMet();
        ClearBoard();
        Sounds();
        CommonUtils::TakeShownToasts();
        Puzzle::Game::Leaderboard::HttpController::TakeSentRequests();
        engine::Log::clear();
    }

    TestAdNetwork* Net() { return TestAdNetwork::current(); }

    /// The level stays unwon whatever is cleared: goals left and an unreachable score.
    void NoGoalMet() {
        gm->isVictory = false;
        gm->firstTargetCurrentAmount = gm->firstTargetAmount = 5;
        gm->secondTargetCurrentAmount = gm->secondTargetAmount = 5;
        gm->scoreTargetCount = 1000000;
    }

    void ClearBoard() {
        for (auto& column : gm->boardMatrix)
            for (Tiles* t : column) {
                t->StopCountDownTime();
                t->DestroyItemChild();
                t->ShowBlock(false);
                t->tilesID = TilesID::EMPTY;
            }
    }

    /// Every cell filled except isolated holes at even (column, row): only single cells fit.
    void FillAroundHoles(BlockColorID color = BlockColorID::GREEN) {
        const int n = int(gm->boardMatrix.size());
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (c % 2 != 0 || r % 2 != 0) Fill(c, r, color);
    }

    /// Puts a hand-made piece into `slot` the way a refill does (it glides in from its
    /// entry point), without waiting.
    TetrisBlock* Deal(int slot, const scenes::CellOffsets& cells, int color = int(BlockColorID::RED)) {
        if (TetrisBlock* old = Piece(slot)) W().destroy(old->gameObject());
        engine::GameObject* g = scenes::BuildPiece("Dealt", cells, &gm->blockSpawnPanel->transform());
        g->transform().setPosition(gm->startSpawnPos[size_t(slot)]);
        auto* p = g->getComponent<TetrisBlock>();
        p->SetUpTetrisBlock(gm->listBlockColor[size_t(color)], slot, gm->blockSpawnLocation[size_t(slot)]);
        while (p->quarterTurns != 0) p->TurnClockwise();
        p->SetOriginColor(BlockColorID(color));
        while (gm->currentBlockList.size() <= size_t(slot)) gm->currentBlockList.emplace_back();
        gm->currentBlockList[size_t(slot)] = p;
        return p;
    }

    /// Three pieces dealt at once, then the fit search as after a replacement.
    void DealSet(const scenes::CellOffsets& a, const scenes::CellOffsets& b, const scenes::CellOffsets& c) {
        Deal(0, a);
        Deal(1, b);
        Deal(2, c);
        gm->CheckTetrisAvailable();
    }

    /// A board with no room and three pieces that fit nowhere; runs until the rightmost
    /// piece has settled and the lose check has run.
    void DeadEnd() {
        FillAroundHoles();
        DealSet(kDomino, kSquare, kCorner);
        Settle();
    }

    Names Popups() { return PopupMarker::OpenPopups(); }
    bool IsOpen(const std::string& name) { return Has(Popups(), name); }

    /// Runs frames until the pop-up is open and has started (false after `seconds` of
    /// real time).
    bool RunUntilOpen(const std::string& name, double seconds = 10) {
        const double end = W().time().realtime + seconds;
        while (!IsOpen(name)) {
            if (W().time().realtime > end) return false;
            Step();
        }
        Step();
        return true;
    }

    /// Lets a full-screen advert play out and closes it with its button, as a player would.
    void CloseAdvertIfShown() {
        if (!Puzzle::Game::Ads::AdManager::IsAdvertShowing()) return;
        W().runFor(std::max(TestAdNetwork::kInterstitialSeconds, TestAdNetwork::kRewardedSeconds) + 0.05);
        ASSERT_TRUE(Tap("CloseAdvert"));
        Step(2);
    }

    /// The active object named `name` anywhere, or null.
    engine::GameObject* Find(const std::string& name) { return W().findObject(name); }
    std::string TextOf(const std::string& name) {
        engine::GameObject* g = Find(name);
        auto* t = g ? g->getComponent<engine::UIText>() : nullptr;
        return t ? t->text : "<none>";
    }

    /// A real press and release on the centre of the active button named `name`, after
    /// the pop-up's opening has played; false when no such button is on screen.
    bool Click(const std::string& name) {
        W().runFor(0.4);
        return Tap(name);
    }
    bool Tap(const std::string& name) {
        engine::GameObject* g = Find(name);
        if (!g || !g->getComponent<engine::UIButton>()) return false;
        auto* r = g->getComponent<engine::UIRect>();
        if (!r || r->effectiveAlpha() <= 0.01f) return false;
        engine::Vec2 at = r->screenRect().center();
        W().input().pointerDown(at);
        Step();
        W().input().pointerUp(at);
        Step();
        return true;
    }

    /// Watches the revive advert to its end and closes it with its own button.
    void WatchAdvertToTheEnd() {
        ASSERT_TRUE(Click("WatchAdsButton"));
        ASSERT_TRUE(Puzzle::Game::Ads::AdManager::IsAdvertShowing());
        W().runFor(TestAdNetwork::kRewardedSeconds + 0.05);
        ASSERT_TRUE(Tap("CloseAdvert"));
        Step(3);
    }

    /// The whole revive: the advert, then the reward panel's button.
    void ReviveThroughAdvert() {
        WatchAdvertToTheEnd();
        ASSERT_TRUE(Click("onRevive"));
    }

    int CountCells(TilesID id) {
        int n = 0;
        for (auto& column : gm->boardMatrix)
            for (Tiles* t : column) n += t->tilesID == id;
        return n;
    }
    int CountGrey() {
        int n = 0;
        for (auto& column : gm->boardMatrix)
            for (Tiles* t : column)
                if (auto* r = t->BlockRenderer()) n += r->material == engine::Material::Grayscale;
        return n;
    }
    static float Alpha(TetrisBlock* p) {
        auto* sr = p->Cell(0)->getComponent<engine::SpriteRenderer>();
        return sr ? sr->color.a : -1.f;
    }
    static bool Pickable(TetrisBlock* p) {
        auto* box = p->gameObject()->getComponent<engine::Collider2D>();
        return box && box->enabled;
    }
    int Logged(const std::string& text) {
        int n = 0;
        for (auto& l : engine::Log::recent()) n += l.text == text;
        return n;
    }
};

}  // namespace game_over_test
