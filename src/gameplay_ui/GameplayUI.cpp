/*
 * Keeps the square board's on-screen display in step with the game controller and turns button
 * presses into calls on it. Score, goal counts and level come from the controller whenever
 * something asks for a refresh; little is held here beyond which goal slots are filled and the
 * handles of three delayed steps. A won level runs from the victory pop-up through NextLevelStep,
 * which advances the controller, refills the goals and opens the target pop-up. Pausing and
 * announcing goals set the global time scale to 0, and the matching close puts it back to 1, so
 * the delays here count real time.
 */
#include "gameplay_ui/GameplayUI.h"

#include <string>

#include "ads/AdManager.h"
#include "board/GameManager.h"
#include "definitions/PrefsKeys.h"
#include "platform/Animation.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/World.h"
#include "shell/MusicManager.h"

using Puzzle::Game::Definition::Achivement;
using Puzzle::Game::Definition::BlockColorID;
using Puzzle::Game::Definition::MainMusic;
using Puzzle::Game::Definition::Prefs;
using Puzzle::Game::Definition::SoundEffect;

namespace Puzzle::Block::GameUIManager {

// The namespace of the same name would hide the class here.
using Board = Puzzle::Block::GameManager::GameManager;

namespace {
constexpr engine::Color kCountColor{1, 1, 1, 1};
constexpr engine::Color kDoneColor{0, 1, 0, 1};
constexpr const char* kTick = "\xE2\x9C\x94";  // ✔
// The close animation's length; the panel is hidden once it has played.
constexpr double kCloseSeconds = 0.25;

// The level shown to the player (1-based). The controller's index is the stored one, held
// inside the catalogue when the store is ahead of a shorter level file.
int ShownLevel() {
    // In time mode, or with no controller, the stored level is used instead. Both indexes start at
    // 0, so a stored 4 is shown as 5.
    if (auto* gm = Puzzle::Block::GameManager::GameManager::Instance; gm && !gm->GetTimeModeBool())
        return gm->GetCurrentLevel() + 1;
    return PlayerPrefs::GetInt(Prefs::CURRENT_LEVEL) + 1;
}

// These two goals are counted down on screen when the flying item lands, not when the controller's
// count drops.
bool IsHeartOrBell(Achivement a) { return a == Achivement::HEART || a == Achivement::BELL; }

// An empty reference is skipped, so callers can pass scene objects that were never set.
void SetActive(const engine::Ref<engine::GameObject>& r, bool active) {
    if (engine::GameObject* g = r.get()) g->setActive(active);
}

// Both pictures must be present; with fewer than two the image keeps what it has.
void ShowSwitch(const engine::Ref<engine::UIImage>& image, const std::vector<std::string>& sprites, bool on) {
    if (engine::UIImage* img = image.get(); img && sprites.size() > 1) img->sprite = sprites[on ? 0 : 1];
}
}  // namespace

// Points at the live HUD without owning it, and is null while there is none, so users test it
// first.
GameplayUI* GameplayUI::Instance = nullptr;

void GameplayUI::Awake() {
    Instance = this;
    NameFieldTexts();
}

// If a newer HUD has already taken over Instance, destroying the old one must not clear it.
void GameplayUI::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Tools read the HUD's texts by field name.
void GameplayUI::NameFieldTexts() {
    // It is the owning game object that gets the name, and texts the scene left unset are skipped.
    auto name = [](const engine::Ref<engine::UIText>& r, const char* field) {
        if (auto* t = r.get()) t->gameObject()->name = field;
    };
    name(scoreCountText, "scoreCountText");
    name(scoreTimeMode, "scoreTimeMode");
    name(bestRecordTextTimeMode, "bestRecordTextTimeMode");
    name(achivementOneText, "achivementOneText");
    name(achivementTwoText, "achivementTwoText");
    name(txtLevelTitle, "txtLevelTitle");
    name(txtTitlePause, "txtTitlePause");
    name(levelCurrentText, "levelCurrentText");
    name(scoreTargetText, "scoreTargetText");
    name(targetOneText, "targetOneText");
    name(targetTwoText, "targetTwoText");
    name(victoryLevelText, "victoryLevelText");
    name(victoryScoreText, "victoryScoreText");
}

void GameplayUI::Start() {
    // Repeated from Awake so that texts assigned in between get their names too.
    NameFieldTexts();
    Board* gm = Board::Instance;
    // With no controller this is false, so the level-mode panel is the one shown.
    bool time = gm && gm->GetTimeModeBool();
    if (auto* p = levelModeUIPanel.get()) p->setActive(!time);
    if (auto* p = timeModeUIPanel.get()) p->setActive(time);
    UpdateScoreBoard();
    UpdateEnergyBar();
    if (!pausePanelAnim)
        if (engine::GameObject* panel = pausePanel.get()) pausePanelAnim = panel->getComponent<engine::Animator>();
    ShowSwitchImages();
    UpdateAchivement();
    LoadSkillsUI();
}

// Time mode shows the plain score and the best score. Level mode shows score and target in red
// until the target is met, then the score alone in green: with a target of 500, 499 reads 499/500
// and 500 reads just 500.
void GameplayUI::UpdateScoreBoard() {
    Board* gm = Board::Instance;
    if (!gm) return;
    int score = gm->GetScore();
    if (gm->GetTimeModeBool()) {
        if (auto* t = scoreTimeMode.get()) t->text = std::to_string(score);
        if (auto* t = bestRecordTextTimeMode.get()) t->text = std::to_string(gm->GetBestScore());
        return;
    }
    auto* t = scoreCountText.get();
    if (!t) return;
    if (score < gm->scoreTargetCount)
        t->text = "<color=red>" + std::to_string(score) + "</color>/" + std::to_string(gm->scoreTargetCount);
    else
        t->text = "<color=lime>" + std::to_string(score) + "</color>";
}

// ---- goal slots ----

void GameplayUI::ShowGoalCount(engine::UIText* text, int amount) {
    if (!text) return;
    // Zero or less counts as done. Both branches set the colour, because the same text serves
    // level after level and would otherwise stay green from a finished goal.
    if (amount > 0) {
        text->text = std::to_string(amount);
        text->color = kCountColor;
    } else {
        text->text = kTick;
        text->color = kDoneColor;
    }
}

void GameplayUI::UpdateAchivement() {
    Board* gm = Board::Instance;
    if (!gm) return;
    ShowGoalCount(achivementOneText.get(), gm->GetTargetOneCurrentAmount());
    ShowGoalCount(achivementTwoText.get(), gm->GetTargetSecondCurrentAmount());
}

void GameplayUI::UpdateAchivementNormal(Achivement achivementOne, Achivement achivementTwo) {
    Board* gm = Board::Instance;
    if (!gm) return;
    // A heart or bell still on its way keeps the old number until it lands.
    int one = gm->GetTargetOneCurrentAmount(), two = gm->GetTargetSecondCurrentAmount();
    // Only a count above zero is held back. A heart goal with 2 left keeps its old number, but at
    // 0 the tick appears at once, without waiting for the item.
    if (!(IsHeartOrBell(achivementOne) && one > 0)) ShowGoalCount(achivementOneText.get(), one);
    if (!(IsHeartOrBell(achivementTwo) && two > 0)) ShowGoalCount(achivementTwoText.get(), two);
}

// Refreshes the slot the item reached and any slot already at zero. The other slot is left alone
// because its own item may still be flying: with 3 and 2 left and index 0, only the first slot is
// rewritten.
void GameplayUI::UpdateAchivementBellHeart(int indexAchivement) {
    Board* gm = Board::Instance;
    if (!gm) return;
    const int left[2] = {gm->GetTargetOneCurrentAmount(), gm->GetTargetSecondCurrentAmount()};
    engine::UIText* texts[2] = {achivementOneText.get(), achivementTwoText.get()};
    for (int i = 0; i < 2; ++i)
        if (left[i] == 0 || i == indexAchivement) ShowGoalCount(texts[i], left[i]);
}

// Called once per goal: the first call fills slot one, the second slot two, and later calls are
// ignored until SetIsDoneAchivementToFalse. An amount below 1 uses up no slot.
void GameplayUI::InitAchivementText(int amount, BlockColorID colorId) {
    if (amount < 1 || isDoneSetAchivement) return;
    const size_t icon = size_t(colorId);
    auto fill = [&](const engine::Ref<engine::UIText>& text, const engine::Ref<engine::UIImage>& image, size_t slot) {
        if (auto* t = text.get()) {
            t->text = std::to_string(amount);
            t->color = kCountColor;
        }
        // An id with no picture in the list leaves the old icon in place; the count and the plate
        // are still shown.
        if (auto* img = image.get(); img && icon < listSpriteAchivement.size()) img->sprite = listSpriteAchivement[icon];
        if (slot < achivementPlates.size()) SetActive(achivementPlates[slot], true);
    };
    if (!isDoneFirstAchivement) {
        fill(achivementOneText, achivementOneImage, 0);
        isDoneFirstAchivement = true;
        InitPopUpOpenLevelTarget(amount, colorId, 1);
        return;
    }
    fill(achivementTwoText, achivementTwoImage, 1);
    isDoneSetAchivement = true;
    InitPopUpOpenLevelTarget(amount, colorId, 2);
    // Both goals are known: stop the game and show them.
    engine::world().time().timeScale = 0;
    // Only one delayed opening may be pending, so an earlier one is dropped before the handle is
    // overwritten.
    stopCoroutine(openTargetHandle_);
    openTargetHandle_ = startCoroutine(OpenPopUpTargetLater(), "OpenPopUpTarget");
}

engine::Task GameplayUI::OpenPopUpTargetLater() {
    // The time scale is 0 by now, so a wait in game time would never end.
    co_await engine::waitForSecondsRealtime(0.2);
    OpenPopUpTarget();
}

void GameplayUI::WritePopUpTitle() {
    if (auto* t = levelCurrentText.get()) t->text = "LEVEL " + std::to_string(ShownLevel());
    if (Board* gm = Board::Instance)
        if (auto* t = scoreTargetText.get()) t->text = "SCORE : " + std::to_string(gm->GetScoreTarget());
}

// The index counts from 1, unlike the plate list, so goal 1 uses plate 0. The title is written
// even when the index is out of range.
void GameplayUI::InitPopUpOpenLevelTarget(int amount, BlockColorID colorId, int index) {
    WritePopUpTitle();
    // Looked up on first use and kept; OpenPopUpTarget and ClosePopUpTarget skip the animation
    // while it is missing.
    if (popUpLevelMode && !pausePopUpPanelAnim)
        pausePopUpPanelAnim = popUpLevelMode->getComponent<engine::Animator>();
    if (index != 1 && index != 2) return;
    engine::UIText* text = index == 1 ? targetOneText.get() : targetTwoText.get();
    engine::UIImage* image = index == 1 ? targetOneImagePopUp.get() : targetTwoImagePopUp.get();
    if (text) text->text = std::to_string(amount);
    if (image && size_t(colorId) < listSpriteAchivement.size()) image->sprite = listSpriteAchivement[size_t(colorId)];
    if (size_t(index - 1) < targetPlatesPopUp.size()) SetActive(targetPlatesPopUp[size_t(index - 1)], true);
    LayoutPopUpTargets();
}

void GameplayUI::LayoutPopUpTargets() {
    // One target sits in the middle, two side by side.
    std::vector<engine::GameObject*> shown;
    for (auto& r : targetPlatesPopUp)
        if (engine::GameObject* g = r.get(); g && g->activeSelf()) shown.push_back(g);
    const float spacing = 300.f;
    for (size_t i = 0; i < shown.size(); ++i) {
        // Centres the row on 0. One plate gives (0 - 0) * 300 = 0; two give -0.5 * 300 = -150 and
        // 0.5 * 300 = 150.
        float x = (float(i) - 0.5f * float(shown.size() - 1)) * spacing;
        shown[i]->transform().localPosition.x = x;
    }
    if (auto* t = txtTargetHint.get()) t->text = shown.empty() ? "Reach the score to win!" : "Reach the score and clear:";
    // A level with no goal shows the plates' "Trophy" art instead.
    if (!targetPlatesPopUp.empty())
        if (engine::GameObject* plate = targetPlatesPopUp[0].get())
            if (engine::GameObject* row = plate->parentObject())
                if (engine::GameObject* trophy = row->find("Trophy")) trophy->setActive(shown.empty());
}

// Must run before the next level's goals arrive, because InitAchivementText ignores them while
// both flags are set.
void GameplayUI::SetIsDoneAchivementToFalse() {
    isDoneFirstAchivement = false;
    isDoneSetAchivement = false;
    // The next level fills the slots it uses.
    for (auto& r : achivementPlates) SetActive(r, false);
    for (auto& r : targetPlatesPopUp) SetActive(r, false);
    LayoutPopUpTargets();
}

// ---- level-target pop-up ----

bool GameplayUI::IsPopUpTargetOpen() const {
    engine::GameObject* panel = popUpLevelMode.get();
    engine::UIImage* bg = popUpLevelModeParent.get();
    return panel && panel->activeInHierarchy() && bg && bg->enabled;
}

// Leaves the time scale alone: InitAchivementText stops the game before its delayed opening, while
// other callers open the pop-up at whatever scale is set.
void GameplayUI::OpenPopUpTarget() {
    // Opened now: a pending delayed open would bring it back after the player closed it.
    stopCoroutine(openTargetHandle_);
    // A hide still pending from a recent close must not take away the panel being opened.
    stopCoroutine(closeTargetHandle_);
    // A level without goals never wrote its title.
    WritePopUpTitle();
    LayoutPopUpTargets();
    if (auto* bg = popUpLevelModeParent.get()) bg->enabled = true;
    SetActive(popUpLevelMode, true);
    if (engine::Animator* anim = pausePopUpPanelAnim.get()) {
        anim->enabled = true;
        anim->setBool("isClose", false);
        anim->setBool("isDoneClose", true);
    }
}

// The pop-up counts as closed as soon as the background image is off, though the panel stays
// active for another 0.25 seconds to play its animation.
void GameplayUI::ClosePopUpTarget() {
    engine::world().time().timeScale = 1;
    if (auto* bg = popUpLevelModeParent.get()) bg->enabled = false;
    if (engine::Animator* anim = pausePopUpPanelAnim.get()) {
        anim->setBool("isClose", true);
        anim->setBool("isDoneClose", false);
    }
    // The panel goes once its close animation has played.
    stopCoroutine(closeTargetHandle_);
    closeTargetHandle_ = startCoroutine(HideLevelTargetAfterClose(), "ClosePopUpTarget");
    // Ends the victory state that OpenPopUpVictory set, so it lasts until the player has dismissed
    // the next level's targets.
    if (Board* gm = Board::Instance) gm->SetIsVictory(false);
}

engine::Task GameplayUI::HideLevelTargetAfterClose() {
    co_await engine::waitForSecondsRealtime(kCloseSeconds);
    // Checked again after the wait, so a pop-up that has been reopened meanwhile stays visible.
    if (!IsPopUpTargetOpen()) SetActive(popUpLevelMode, false);
}

// ---- victory ----

bool GameplayUI::IsVictoryShowing() const {
    engine::GameObject* panel = popUpVictory.get();
    return panel && panel->activeSelf();
}

void GameplayUI::OpenPopUpVictory() {
    Board* gm = Board::Instance;
    // The controller still holds the level just won, since PassLevel runs only in NextLevelStep.
    if (auto* t = victoryLevelText.get(); t && gm) t->text = "LEVEL " + std::to_string(gm->GetCurrentLevel() + 1);
    if (auto* t = victoryScoreText.get(); t && gm) t->text = std::to_string(gm->GetScore());
    SetActive(popUpVictory, true);
    if (engine::GameObject* panel = popUpVictory.get())
        if (auto* anim = panel->getComponent<engine::Animation>()) anim->play("Open");
    if (gm) {
        // The buttons stay off until NextLevelStep turns them on again.
        gm->DisableOrEnableAllButtonInGame(false);
        gm->SetIsVictory(true);
    }
    stopCoroutine(victoryHandle_);
    // Moves on by itself after 2.5 seconds unless NextLevelButton comes first.
    victoryHandle_ = startCoroutine(VictoryCouroutine(), "VictoryCouroutine");
}

engine::Task GameplayUI::VictoryCouroutine() {
    co_await engine::waitForSecondsRealtime(2.5);
    NextLevelStep();
}

void GameplayUI::NextLevelButton() {
    // NextLevelStep hides the pop-up first, so a second press ends here and cannot pass another
    // level.
    if (!IsVictoryShowing()) return;
    // Without this the waiting coroutine would run NextLevelStep a second time.
    stopCoroutine(victoryHandle_);
    NextLevelStep();
}

// The order matters: the level advances first, then the goal slots are emptied, and only then are
// the new targets set up. The board is reset and filled after that, and the pop-up opens last,
// over the finished level.
void GameplayUI::NextLevelStep() {
    SetActive(popUpVictory, false);
    Board* gm = Board::Instance;
    if (!gm) return;
    gm->PassLevel();
    SetIsDoneAchivementToFalse();
    gm->SetUpLevelTarget();
    gm->ReplayResetGameVictory();
    gm->SetUpLavaOrBlockOnMap();
    gm->DisableOrEnableAllButtonInGame(true);
    OpenPopUpTarget();
    MusicManager* music = MusicManager::Instance;
    // The volume is raised only while music is switched on, so the player's choice to mute it
    // holds.
    if (music && music->GetIsMuicOn()) music->SetVolumeMainMusic(1);
    // Read after PassLevel, so this is the level about to start. Index 4, shown as level 5, is the
    // first that brings an ad.
    if (gm->GetCurrentLevel() > 3)
        if (auto* ads = Puzzle::Game::Ads::AdManager::Instance.get()) ads->ShowInterstitial();
    LoadSkillsUI();
}

void GameplayUI::ReturnToMenu() {
    if (MusicManager* music = MusicManager::Instance) music->PlayNewMainMusic(MainMusic::HOME_SCREEN);
    if (Board* gm = Board::Instance) gm->ReturnMainMenu();
}

// Time mode has no level number, so its titles are left untouched.
void GameplayUI::LoadSkillsUI() {
    Board* gm = Board::Instance;
    if (gm && gm->GetTimeModeBool()) return;
    const std::string title = "LEVEL " + std::to_string(ShownLevel());
    if (auto* t = txtTitlePause.get()) t->text = title;
    if (auto* t = txtLevelTitle.get()) t->text = title;
}

// ---- pause panel ----

engine::UIImage* GameplayUI::PauseBackground() const {
    // The image sits on the panel object itself, and its enabled flag is the only record of
    // whether the game is paused from here.
    engine::GameObject* panel = pausePanel.get();
    return panel ? panel->getComponent<engine::UIImage>() : nullptr;
}

bool GameplayUI::IsPausePanelOpen() const {
    engine::UIImage* bg = PauseBackground();
    return bg && bg->enabled;
}

// One button does both jobs: the background image tells whether this press closes or opens.
// Without that image nothing happens, so the time scale cannot be left at 0 with no panel to undo
// it.
void GameplayUI::PauseButton() {
    Board* gm = Board::Instance;
    if (gm && gm->isEffectRunning) return;
    // A second finger (or none, when called from code) is not a press of this button.
    if (engine::world().input().touchCount() != 1) return;
    engine::UIImage* bg = PauseBackground();
    if (!bg) return;
    engine::Animator* anim = pausePanelAnim.get();
    if (bg->enabled) {
        engine::world().time().timeScale = 1;
        // The pieces get their pointer areas back where they still fit.
        if (gm) {
            if (gm->isRotatingBlock) gm->CheckTetrisAvailableRotate();
            else gm->CheckTetrisAvailable();
        }
        // Only the image is switched off; the panel object stays active so that its close
        // animation can play.
        bg->enabled = false;
        if (anim) {
            anim->setBool("isClose", true);
            anim->setBool("isDoneClose", false);
        }
        return;
    }
    engine::world().time().timeScale = 0;
    SetActive(pausePanel, true);
    bg->enabled = true;
    // Pieces must not be picked up behind the panel; the closing branch restores them through the
    // availability checks.
    if (gm) gm->DisableColliderOnBlock();
    if (anim) {
        anim->enabled = true;
        anim->setBool("isClose", false);
        // ReplayButton leaves this flag set, so it is cleared on the next opening.
        anim->setBool("isReplay", false);
        anim->setBool("isDoneClose", true);
    }
}

// Closes the panel by its replay animation instead of the normal close. The time scale goes back
// to 1 first, because the open panel had stopped the game.
void GameplayUI::ReplayButton() {
    engine::world().time().timeScale = 1;
    if (engine::Animator* anim = pausePanelAnim.get()) {
        anim->setBool("isReplay", true);
        anim->setBool("isDoneClose", false);
    }
    if (engine::UIImage* bg = PauseBackground()) bg->enabled = false;
    Board* gm = Board::Instance;
    if (gm) {
        gm->ReplayResetGame();
        gm->SetUpLavaOrBlockOnMap();
    }
    MusicManager::Play(SoundEffect::BUTTON_CLICK);
    // Opened after the reset, so the pop-up shows the restarted level; time mode has no goals and
    // goes straight on.
    if (gm && !gm->GetTimeModeBool()) OpenPopUpTarget();
}

// Without a music manager the pictures set by the scene stay.
void GameplayUI::ShowSwitchImages() {
    MusicManager* music = MusicManager::Instance;
    if (!music) return;
    ShowSwitch(musicButton, musicSprite, music->GetIsMuicOn());
    ShowSwitch(sfxButton, sfxSprite, music->GetIsSFXOn());
}

void GameplayUI::MusicButton() {
    MusicManager* music = MusicManager::Instance;
    if (!music) return;
    // The new state is worked out once, then given to the manager, the picture and the saved
    // setting, so the three agree.
    const bool on = !music->GetIsMuicOn();
    music->SetMusic(on);
    ShowSwitch(musicButton, musicSprite, on);
    PlayerPrefs::SetInt("isMusicOn", on ? 1 : 0);
    MusicManager::Play(SoundEffect::BUTTON_CLICK);
}

void GameplayUI::SFSXButton() {
    MusicManager* music = MusicManager::Instance;
    if (!music) return;
    const bool on = !music->GetIsSFXOn();
    music->SetSFX(on);
    ShowSwitch(sfxButton, sfxSprite, on);
    PlayerPrefs::SetInt("isSFXOn", on ? 1 : 0);
    // Heard only when the effects have just been switched on.
    MusicManager::Play(SoundEffect::BUTTON_CLICK);
}

// The energy bars, skill stocks and clock come with the rest of the HUD.
void GameplayUI::UpdateEnergyBar() {}
void GameplayUI::UpdateTextEnergyCountTime() {}
void GameplayUI::StartBarTimeCour() {}
void GameplayUI::StopCountTime() {}
void GameplayUI::UpdateCurrentTimeText() {}

}  // namespace Puzzle::Block::GameUIManager
