#pragma once
// The shatter effect of one board cell: a broken-cell sprite that shows until the burst
// starts, and a burst of shards (a 16-frame sheet, one frame per colour index) with the
// child emitters "Glow" and "Spark".
#include "definitions/Definitions.h"
#include "platform/GameObject.h"

namespace engine {
class SpriteRenderer;
class ParticleSystem;
}  // namespace engine
namespace Puzzle::Block::GameManager {
class GameManager;
}

class BrokenEffect : public engine::Component {
public:
    using TilesID = Puzzle::Game::Definition::TilesID;
    using GameManager = Puzzle::Block::GameManager::GameManager;

    engine::SpriteRenderer* renderer = nullptr;
    engine::ParticleSystem* particle = nullptr;
    /// The burst's sheet settings live on the burst itself (sheetFrame).
    engine::ParticleSystem* sheetModule = nullptr;
    engine::ParticleSystem* glowModule = nullptr;
    engine::ParticleSystem* sparkModule = nullptr;
    /// The hive board's controller, when the effect serves that board.
    engine::Ref<engine::Component> controller;
    engine::Ref<GameManager> controllerNormal;
    int rocketIndex = 0;
    TilesID tilesID = TilesID::EMPTY;

    void Awake() override;

    BrokenEffect* RegisterControllerNormal(GameManager* owner, engine::GameObject* plane);
    BrokenEffect* RegisterController(engine::Component* owner, engine::GameObject* plane);
    /// Prepares the next play: the broken sprite of `colorIndex` (heart and bell have
    /// their own), the tint and sheet frame of the burst.
    BrokenEffect* SetSpriteNormalModeAndColor(int colorIndex, TilesID status);
    BrokenEffect* SetColor() { return this; }
    void onPlayEffect();
    void OnStopEffect();
    void SetRocketIndex(int i) { rocketIndex = i; }
    void SetActiveRenderer();

private:
    void CacheModules();
    void SetPlane(engine::GameObject* plane);
};
