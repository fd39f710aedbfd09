#pragma once
// The square board's controller (level mode and time mode): the board, the offered
// pieces, line clearing, scoring and the break effects. Plain public data, so the HUD,
// the pop-ups, the driver and the tests read it directly.
#include <string>
#include <vector>

#include "definitions/Definitions.h"
#include "definitions/GameManagerConstants.h"
#include "definitions/SkillEnums.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Render.h"

class BrokenEffect;
class CountDownItem;

namespace engine {
class Animation;
class UIButton;
}  // namespace engine

namespace Puzzle::Game::Tiles {
class Tiles;
}
namespace Puzzle::Block::TertrisBlock {
class TetrisBlock;
}
namespace Puzzle::Block::ScorePopUp {
class PopUpScore;
}

namespace Puzzle::Block::GameManager {

class GameManager : public engine::Component {
public:
    using Tiles = Puzzle::Game::Tiles::Tiles;
    using TetrisBlock = Puzzle::Block::TertrisBlock::TetrisBlock;
    using TilesID = Puzzle::Game::Definition::TilesID;
    using BlockColorID = Puzzle::Game::Definition::BlockColorID;
    using Achivement = Puzzle::Game::Definition::Achivement;
    using SoundEffect = Puzzle::Game::Definition::SoundEffect;
    using Annoucement = Puzzle::Game::Definition::Annoucement;
    using MobileDeviceType = Puzzle::Game::Definition::MobileDeviceType;

    static GameManager* Instance;

    // Board.
    int LEVEL_MODE_BOARD_WIDTH = 10;
    int LEVEL_MODE_BOARD_HEIGHT = 10;
    /// [column][row]. Cells live as long as the scene.
    std::vector<std::vector<Tiles*>> boardMatrix;
    /// Entry k belongs to the cell whose currentIndexTile is k.
    std::vector<engine::Animation*> animationTilesArray;
    std::vector<BrokenEffect*> particleObjectList;

    // Pieces.
    std::vector<engine::Ref<TetrisBlock>> currentBlockList;
    int totalTetrisSpawn = 0;
    int totalMagicBlock = 0;
    int indexToSetBlockMagic = 0;
    engine::SystemRandom m_random;

    // Clearing.
    std::vector<Tiles*> tilesColumnToDestroy, tilesRowToDestroy, tilesToDestroy, previousTilesToDestroy,
        rocketDestroyList;
    bool isRowMatch = false, isColumnMatch = false;
    int totalLineDestroy = 0;
    std::vector<std::vector<int>> indexParticleMultiPlay;
    std::vector<std::vector<BlockColorID>> colorToDestroy;
    std::vector<std::vector<TilesID>> statusSprite;
    std::vector<std::vector<int>> indexParticleMultiPlayRocket;
    std::vector<std::vector<BlockColorID>> colorToDestroyRocket;
    std::vector<std::vector<TilesID>> statusSpriteRocket;
    /// The cell last used as the anchor of a line preview.
    Tiles* previousObject = nullptr;

    // Score.
    int scoreCount = 0;
    int scoreToPlus = 0;
    int bestScoreTimeMode = 0;
    int bestScoreLevelMode = 0;
    int MEDIUM_SCORE = 1000;
    int HARD_SCORE = 2000;

    // Skills and energy.
    std::vector<int> energyCount{0, 0, 0, 0};
    int totalSkillAxe = 0, totalSkillReplace = 0, totalSkillSameColor = 0, totalSkillRotate = 0, totalSkillTime = 0;
    int disableBlockRotating = 0;
    int prevIndexSkill = -1;
    EnergyBarNormal skillToIncreaseWatchAds = EnergyBarNormal::REPLACE_BLOCK;
    bool isUsingWoodenSkill = false, isUsingSameColor = false, isReplaceBlockSkill = false, isRotatingBlock = false,
         isUsedRotateSkill = false;
    engine::Ref<engine::GameObject> tempAxe, tempSelectSkillFx;

    // Effects.
    bool isNormalEffectRunning = false;
    bool isRocketEffectRunning = false;
    bool isEffectRunning = false;
    bool isDestroyLine = false;
    int rocketIndex = -1;
    int lastRocketIndex = -1;
    float speed = 12.f;

    // Game state.
    bool isTimeMode = false;
    bool isGameOver = false;
    bool isVictory = false;
    bool isBombDestroy = false;
    int totalReplay = 1;
    int currentTimePlay = TOTAL_TIME_PLAY;
    engine::SequenceHandle timeModeCouroutine;

    // Level goals.
    int currentLevel = 0;
    int bellTargetCount = 0, heartTargetCount = 0, lavaTargetCount = 0, scoreTargetCount = 0;
    int blockTargetCountOne = 0, blockTargetCountSecond = 0;
    BlockColorID blockTargetColorOne = BlockColorID::BLUE, blockTargetColorSecond = BlockColorID::BLUE;
    Achivement achivementTypeOne = Achivement::BLOCK, achivementTypeTwo = Achivement::BLOCK;
    int firstTargetAmount = 0, secondTargetAmount = 0;
    int firstTargetCurrentAmount = 0, secondTargetCurrentAmount = 0;
    BlockColorID blockCurrentTargetOneColor = BlockColorID::BLUE, blockCurrentTargetTwoColor = BlockColorID::BLUE;
    bool isSetUpFirstAchivementDone = false;

    // Tutorial.
    bool isTutorial = false, isTutorialOneDone = false, isTutorialTwoDone = false;
    engine::Ref<engine::GameObject> tutorialPanel;
    std::vector<engine::Ref<engine::UIButton>> disableButtonOnTutorial;

    // Bells and bombs on the board (their badges).
    std::vector<engine::Ref<CountDownItem>> bellList, bombList;

    // Rendering.
    engine::Material spriteDefault = engine::Material::Default;
    engine::Material spriteGrayScale = engine::Material::Grayscale;
    std::vector<engine::Color> rgbColorCode;

    // Set by the scene: templates by name, parents and positions.
    std::string tilesLevelModePrefab = "TilesLevelMode";
    std::string tilesTimeModePrefab = "TilesTimeMode";
    std::string blockChildPrefab = "BlockChild";
    std::string particlePrefab = "BrokenEffect";
    engine::Ref<engine::GameObject> boardPanel, particleParent, planeTransform;
    std::vector<std::string> listTetrisBlock;
    engine::Ref<engine::GameObject> blockSpawnPanel;
    std::vector<engine::Vec2> startSpawnPos, blockSpawnLocation;
    std::vector<std::string> listBlockColor, listBlockColorBreak;
    engine::Ref<engine::GameObject> gamePlayUIPanel, blackImage;
    std::string scorePopUp = "ScorePopUp";
    std::string popUpCheerPrefab = "PopUpCheer";
    std::string popUpReviveNoMove = "PopUpReviveNoMove";
    std::string popUpReviveNoMoveTime = "PopUpReviveNoMoveTime";
    std::string popUpNewRecord = "PopUpNewRecord";
    std::string popUpGameOver = "PopUpGameOver";
    std::string countDownItemPopUp = "CountDownItem";
    std::string rocketVerticalFlightPrefab = "RocketFlightVertical";
    std::string rocketCrossFlightPrefab = "RocketFlightCross";
    std::string axeEffectPrefab = "WoodenAxeEffect";
    std::string selectSkillFxPrefab = "SelectSkillFx";
    engine::Ref<engine::GameObject> replaceButton;
    std::string timeSkillSprite = "icon_time";

    GameManager();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Set-up (board, screen, colours).
    void SetUpGame();
    void onRandomNewMap(Tiles* tile, int& lavaLeft);
    void ScaleGamePlay();
    void GenerateRGBToHexaColor();
    const std::vector<engine::Color>& GetListColorRGB() const { return rgbColorCode; }
    MobileDeviceType GetDeviceType() const;
    void DisableOrEnableAllButtonInGame(bool status);

    // Queries.
    bool GetTimeModeBool() const { return isTimeMode; }
    float GetCurrentTimePlay() const { return float(currentTimePlay); }
    int GetScore() const { return scoreCount; }
    int GetBestScore() const { return isTimeMode ? bestScoreTimeMode : bestScoreLevelMode; }
    const std::vector<std::string>& GetBlockColorList() const { return listBlockColor; }
    const std::vector<std::string>& ListBlockColorBreak() const { return listBlockColorBreak; }
    int GetDisableRotateBlock() const { return disableBlockRotating; }
    bool GetEffectRunning() const { return isEffectRunning; }

    // Pieces.
    void SpawnNewRandomBlock(int blockIndex);
    /// Makes a piece of catalogue entry `templateIndex` for `slot`, entering from the
    /// slot's entry point `fromSlot`, and sets it up as a dealt piece.
    TetrisBlock* CreateTetrisBlock(int templateIndex, int colorIndex, int slot, int fromSlot);
    void EnableColliderOnBlock();
    void DisableColliderOnBlock();

    // Lines and score.
    void CheckBlockMatchesEffect(const std::vector<int>& columns, const std::vector<int>& rows, BlockColorID colorId,
                                 Tiles* anchor);
    void DestroyLine(int blockCount, engine::Vec2 blockPos, BlockColorID colorID);
    void IncreaseScoreByLine(int totalLine, engine::Vec2 blockPos);
    void IncreaseScore(int score) { scoreCount += score; }
    void ResetPreviousObject() { previousObject = nullptr; }
    /// A "+N" label over a world point, behind the rest of the interface.
    void ShowScorePopUp(engine::Vec2 worldPos, int score);
    void ShowScorePopUp(engine::Vec2 worldPos, const std::string& text);
    void ShowCheer(Annoucement annoucement);

    // Break effects.
    void AddNewListEffect();
    void AddInformationToShowEffect(int index, BlockColorID color, TilesID status);
    void AddNewListEffectRocket();
    void AddInformationToShowEffectRocket(int index, BlockColorID color, TilesID status, int k);
    void ClearMultiParticleList();
    void ClearMultiParticleListRocket();
    void ShattertedParticleEffectMultiColorMultiLineSprite(const std::vector<std::vector<int>>& indices,
                                                           const std::vector<std::vector<BlockColorID>>& colors,
                                                           const std::vector<std::vector<TilesID>>& statuses);
    void ShattertedParticleEffectMultiColorMultiLineSpriteRocket(const std::vector<std::vector<int>>& indices,
                                                                 const std::vector<std::vector<BlockColorID>>& colors,
                                                                 const std::vector<std::vector<TilesID>>& statuses);
    void SpawnRocketEffect(TilesID rocketID, engine::Vec2 position);
    void PlayRocketParticle(int k);
    void SetEffectRunningFalse();
    void ResetBreakEffect();

    // Best score and skill stocks.
    void SetUpBestScore();
    void OnSetUpFirstTimePlay();
    void InitTotalSkillCount();
    void SaveTotalSkillCount();
    int GetSkillTarget();
    std::vector<int>& GetEnergy() { return energyCount; }

    // Goals, items, skills and the end of the game: called here, filled in with those
    // features (see GameManagerHooks.cpp).
    void SetUpLevelTarget();
    void SetUpLavaOrBlockOnMap();
    void UpdateTargetAmountWhenDestroy(Achivement id, BlockColorID colorBlock);
    void CheckVictoryOnly();
    void CheckVictoryWinLevelMode();
    void RocketItemExplode(TilesID rocketID, Tiles* tile);
    void DestroyRocketListBlock();
    void RandomRocketItem();
    void RandomTimeItem();
    void RandomBombItem();
    void InstantiateCountDownBell(Tiles* tile);
    void DecreaseBellCountDown();
    void DecreaseBombCountDown();
    void RemoveBellAfterDestroy(int index);
    void RemoveBombAfterDestroy(int index);
    void CheckIfLose();
    void CheckTetrisAvailable();
    void CheckTetrisAvailableRotate();
    void IncreaseEnergy(int energy, engine::Vec2 position);
    void TurnOffAllSkill();
    /// Gives the cells a waiting skill had picked (tilesToDestroy) their plain look back;
    /// `restoreLook` false only stops their pulse.
    void UndoSkillHighlight(bool restoreLook);
    void MagicBlockEffect(const std::vector<Tiles*>& listToCheck, int spawnPos);
    void SetIsUsedRotate() { isUsedRotateSkill = true; }
    void SetIsUsingRotatingBlockDone() { isRotatingBlock = false; }
    void MoveObjectToPosHeartBell(TilesID id, engine::Vec2 position);
    engine::Task TimeModeCouroutine();

    // --- The end of a game (GameManagerEnd.cpp): add declarations here. ---
    /// The end-of-game pop-ups and the restart fade draw on their own canvas, above the
    /// HUD, a lifted piece and the native advert; made from these templates on first use
    /// unless the scene has set `popUpCanvas` or `blackImage`.
    std::string popUpCanvasPrefab = "PopUpCanvas";
    std::string blackImagePrefab = "BlackImage";
    engine::Ref<engine::GameObject> popUpCanvas;
    engine::SequenceHandle threadGameOverHandle, resetGameHandle;

    void SaveBestScore();
    /// Grey-out, then the new-record pop-up.
    void PopUpNewRecord();
    /// Grey-out, then the game-over pop-up.
    void PopUpGameOver();
    void ShowPopUpGameOver();
    /// Level-mode revive: knocks out plain blocks and makes one offered piece magic.
    void WatchAdsNoMove();
    /// Time-mode revive: an empty board, a fresh set and a full clock.
    void WatchAdsNoTime();
    void ReplayResetGame();
    void ReplayResetGameVictory();
    void ReturnMainMenu();
    void ClearAllMemory();
    void ResetTotalReplay() { totalReplay = 1; }
    void CalculateMagicBlock();
    /// The parent of the end-of-game pop-ups (`gamePlayUIPanel` when no canvas can be made).
    engine::Transform* EndOfGamePopUpParent();
    /// The full-screen fade image (made on first use).
    engine::GameObject* BlackImage();
    bool IsEndSequenceRunning() const;
    engine::Task threadGameOver(bool newRecord);
    /// The restart fade: to black, a fresh set of pieces, back.
    engine::Task ResetGame();
    void RestartTimeModeClock();
    /// What both restarts share; `nextLevel` for the step to the next level.
    void ResetBoardForNewGame(bool nextLevel);

    // --- Level goals (GameManagerLevel.cpp): add declarations here. ---
    /// The HUD's goal one and goal two (set by the scene): flying hearts and bells head
    /// there and a goal's energy bonus starts there.
    std::vector<engine::Ref<engine::GameObject>> levelGoalTransform;
    /// Where flying clocks head (the HUD's time display; set by the scene).
    engine::Ref<engine::GameObject> clockTargetTransform;
    std::string flyingHeartPrefab = "FlyingHeart";
    std::string flyingBellPrefab = "FlyingBell";
    std::string flyingClockPrefab = "FlyingClock";
    std::string collectBurstPrefab = "CollectBurst";

    void UpdateTargetTypeAmount();
    void SetDifficultLevel(int scoreTarget);
    void SetIsVictory(bool status);
    void PassLevel();
    void SaveLevel();
    int GetScoreTarget() const { return scoreTargetCount; }
    int GetCurrentLevel() const { return currentLevel; }
    int GetTargetOneCurrentAmount() const { return firstTargetCurrentAmount; }
    int GetTargetSecondCurrentAmount() const { return secondTargetCurrentAmount; }
    /// The world point of HUD goal `slot` (0 or 1).
    engine::Vec2 LevelGoalPosition(int slot) const;
    /// The flying-effect path: a scatter, then homing with growing speed onto `position`;
    /// on arrival `callback`, a collect burst, and the object goes back to the pool.
    engine::Task MoveObjectToPosition(engine::Ref<engine::GameObject> object, engine::Vec2 position,
                                      std::function<void()> callback);

    /// The cell at (column, row), or null outside the board.
    Tiles* TileAt(int column, int row) const;
    /// The world point of a cell's centre.
    engine::Vec2 TileCenter(int column, int row) const;

private:
    ScorePopUp::PopUpScore* TakeScorePopUp(engine::Vec2 worldPos);
    engine::Task TurnOnEffect(std::vector<int> cells, int endMarker);
    engine::Task TurnOnEffectRocket(std::vector<int> cells);
    BrokenEffect* EffectAt(int index) const;
};

}  // namespace Puzzle::Block::GameManager
