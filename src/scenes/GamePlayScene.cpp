// The square-board scene: camera, backdrop, board, spawn area, controller and HUD.
#include "scenes/GamePlayScene.h"

#include "board/GameManager.h"
#include "gameplay_ui/GameplayUI.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "scenes/GamePlaySceneHud.h"
#include "scenes/GamePlaySceneLayout.h"
#include "scenes/PieceCatalogue.h"
#include "scenes/Scenes.h"
#include "shell/MusicManager.h"
#include "ads/AdManager.h"

using namespace engine;
using Puzzle::Block::GameManager::GameManager;
using Puzzle::Block::GameUIManager::GameplayUI;

namespace scenes {

namespace {
using namespace gameplay;


// Gives all text built in this file the same dark outline. The component is returned so callers
// can fill in the text or change the size afterwards.
UIText* AddText(GameObject* g, float fontSize, bool bold, Color color) {
    auto* t = g->addComponent<UIText>();
    t->fontSize = fontSize;
    t->bold = bold;
    t->color = color;
    t->outline = Color::rgba8(28, 14, 60, 200);
    return t;
}

// `anchor` is a point of the parent, {0.5, 1} being the middle of its top edge, and `pos` is the
// offset from there. The plate ignores touches, so it cannot block what lies under it.
GameObject* Panel(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* g = createUIObject(name, parent, anchor, pos, size);
    auto* img = g->addComponent<UIImage>();
    img->color = Color{0.10f, 0.09f, 0.26f, 0.72f};
    img->cornerRadius = 44;
    img->raycastTarget = false;
    return g;
}

// A caption over a big number, on a rounded plate.
UIText* ScorePlate(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, const std::string& caption,
                   const std::string& icon) {
    // The caption hangs from the plate's top edge and the number stands on its bottom edge, so
    // both keep their margins if the height changes. Only the number's text is returned; the
    // caption has to be found by its name, as BuildHud() does.
    GameObject* plate = Panel(name, parent, {0.5f, 1.f}, pos, size);
    GameObject* cap = createUIObject("Caption", &plate->transform(), {0.5f, 1.f}, {0, -42}, {size.x, 56});
    UIText* capText = AddText(cap, 40, true, Color{0.78f, 0.80f, 1.f, 0.95f});
    capText->text = caption;
    // An empty name means a plate without a picture. Otherwise the icon sits at the left edge, and
    // the caller must make room for it.
    if (!icon.empty()) {
        GameObject* ic = createUIObject("Icon", &plate->transform(), {0.f, 0.5f}, {62, -6}, {70, 70});
        auto* img = ic->addComponent<UIImage>();
        img->sprite = icon;
        img->color = Color::rgba8(255, 214, 92);
        img->preserveAspect = true;
        img->raycastTarget = false;
    }
    GameObject* num = createUIObject("Value", &plate->transform(), {0.5f, 0.f}, {0, 66}, {size.x, 110});
    UIText* t = AddText(num, 92, true, Color::rgba8(255, 246, 214));
    t->text = "0";
    return t;
}

// Builds a panel for each mode and a single GameplayUI that refers to both. The manager must exist
// already, because the panel and the targets of flying items are stored in it.
void BuildHud(GameManager* gm) {
    World& w = world();
    GameObject* canvasObj = w.createObject("HUDCanvas");
    canvasObj->addComponent<Canvas>()->sortingLayer = "UI";
    GameObject* panel = createUIObject("GamePlayUIPanel", &canvasObj->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    panel->getComponent<UIRect>()->stretch = true;
    gm->gamePlayUIPanel = panel;

    // Level mode: "LEVEL n" over the score against its target, a goal plate either side.
    GameObject* levelUi = createUIObject("LevelModeUI", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    levelUi->getComponent<UIRect>()->stretch = true;
    UIText* levelScore = ScorePlate("ScorePlate", &levelUi->transform(), {0, -130}, {470, 210}, "LEVEL 1", "");
    levelScore->fontSize = 84;
    UIText* levelTitle = nullptr;
    // levelScore sits on the plate's "Value" object, so its parent is the plate and "Caption" is a
    // sibling. If that child were renamed, the title would stay null.
    if (GameObject* cap = levelScore->gameObject()->parentObject()->find("Caption"))
        levelTitle = cap->getComponent<UIText>();

    GameObject* timeUi = createUIObject("TimeModeUI", &panel->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    timeUi->getComponent<UIRect>()->stretch = true;
    UIText* timeScore = ScorePlate("ScorePlate", &timeUi->transform(), {-160, -130}, {450, 210}, "SCORE", "");
    UIText* timeBest = ScorePlate("BestPlate", &timeUi->transform(), {300, -130}, {380, 210}, "BEST", "icon_trophy");
    timeBest->fontSize = 76;
    // Moves the number 28 units right of where ScorePlate() put it, away from the trophy at the
    // left edge.
    timeBest->gameObject()->transform().localPosition = {28, 66};
    // Only the level panel is visible at the start; time mode has to switch the two.
    timeUi->setActive(false);

    GameObject* uiObj = w.createObject("GameplayUI", &canvasObj->transform());
    auto* ui = uiObj->addComponent<GameplayUI>();
    // These references are set before the builders below run, since BuildLevelPopUps() finds the
    // HUD through levelModeUIPanel.
    ui->scoreCountText = levelScore;
    ui->scoreTimeMode = timeScore;
    ui->bestRecordTextTimeMode = timeBest;
    ui->levelModeUIPanel = levelUi;
    ui->timeModeUIPanel = timeUi;
    ui->txtLevelTitle = levelTitle;

    gameplay::BuildLevelGoals(*gm, *ui, levelUi->transform());
    gameplay::BuildLevelPopUps(*ui);
    gameplay::RegisterFlyingItemTemplates();
    // Until the clock has its own display, flying clocks head for the time-mode score.
    gm->clockTargetTransform = timeScore->gameObject();
}

// Creates the whole scene in code, from the back to the front. The manager comes after the board,
// floor and spawn objects it refers to, and the HUD comes last because it needs the manager.
void BuildGamePlayScene() {
    World& w = world();
    Camera& cam = w.camera();
    cam.position = {0, 0};
    cam.orthographicSize = kCameraSize;
    cam.background = Color::rgba8(12, 14, 44);

    MusicManager::Ensure()->PlayNewMainMusic(Puzzle::Game::Definition::MainMusic::IN_GAME);
    Puzzle::Game::Ads::AdManager::Ensure();

    GameObject* bgCanvas = w.createObject("BackgroundCanvas");
    bgCanvas->addComponent<Canvas>()->sortingLayer = "Background";
    GameObject* bg = createUIObject("Background", &bgCanvas->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    bg->getComponent<UIRect>()->stretch = true;
    auto* bgImg = bg->addComponent<UIImage>();
    bgImg->sprite = "bg_gradient";
    // The backdrop fills the screen, so it must not catch touches meant for the board.
    bgImg->raycastTarget = false;

    // The board's plate; its sprite carries the soft shadow around the body (90 %).
    GameObject* plate = w.createObject("BoardBackdrop");
    plate->transform().localPosition = kBoardCenter;
    auto* plateSr = plate->addComponent<SpriteRenderer>();
    plateSr->sprite = "board_panel";
    // Dividing by 0.9 makes the visible body, not the whole sprite, 0.62 wider than the board, or
    // 0.31 on each side. For an extent of 9 the body is 9.62 and the sprite about 10.69.
    const float plateSize = (kBoardExtent + 0.62f) / 0.9f;
    plateSr->size = {plateSize, plateSize};
    plateSr->sortingLayer = "Default";

    GameObject* boardPanel = w.createObject("BoardPanel");
    boardPanel->transform().localPosition = kBoardCenter;
    // Scales everything parented to the panel, so cells can be laid out in the panel's own units.
    boardPanel->transform().localScale = {kBoardPanelScale, kBoardPanelScale};

    GameObject* shatter = w.createObject("ShatterEffects");
    GameObject* floor = w.createObject("ShatterFloor");
    // Half the extent below the centre is the board's lower edge; the floor lies 0.35 under that.
    floor->transform().localPosition = {0, kBoardCenter.y - kBoardExtent * 0.5f - 0.35f};

    // Soft pads under the three slots.
    GameObject* spawn = w.createObject("BlockSpawnPanel");
    for (int i = 0; i < 3; ++i) {
        GameObject* pad = w.createObject("SlotPad " + std::to_string(i));
        pad->transform().localPosition = {kSlotX[i], kSlotY};
        auto* sr = pad->addComponent<SpriteRenderer>();
        sr->sprite = "glow";
        sr->color = Color{0.55f, 0.5f, 1.f, 0.22f};
        sr->size = {3.3f, 3.3f};
        sr->sortingLayer = "Default";
        sr->sortingOrder = 1;
    }

    GameObject* gmObj = w.createObject("GameManager");
    auto* gm = gmObj->addComponent<GameManager>();
    gm->boardPanel = boardPanel;
    gm->particleParent = shatter;
    gm->planeTransform = floor;
    gm->blockSpawnPanel = spawn;
    // Entry i names the template of catalogue piece i, so this list must keep the catalogue's
    // order.
    for (size_t i = 0; i < PieceCatalogue().size(); ++i) gm->listTetrisBlock.push_back(PieceTemplateName(int(i)));
    // Each slot has an entry point and a resting point at the same height, so the two differ only
    // in x. Both lists must stay in slot order.
    for (int i = 0; i < 3; ++i) {
        gm->startSpawnPos.push_back({kEntryX[i], kSlotY});
        gm->blockSpawnLocation.push_back({kSlotX[i], kSlotY});
    }
    // Indexed by BlockColorID.
    gm->listBlockColor = {"blue_",  "deep blue_", "green_", "orange_", "red_",   "violet_", "yellow_",
                          "heart_", "bell_",      "rock_1", "rock_2",  "rock_3", "time_",   "no_color_"};
    // Built from the list above so the same index fits both: "rock_1" gives "break_rock_1".
    for (const std::string& s : gm->listBlockColor) gm->listBlockColorBreak.push_back("break_" + s);

    BuildHud(gm);
}
}  // namespace

void RegisterGamePlayScene() {
    // Templates are registered along with the scene, so they exist before its builder can run.
    // BuildGamePlayScene is only handed over here, not called.
    gameplay::RegisterGamePlayTemplates();
    gameplay::RegisterGamePlayPopUpTemplates();
    world().registerScene(kGamePlay, BuildGamePlayScene);
}

}  // namespace scenes
