/*
 * Registers the builder for the main menu scene. When the scene is built it sets the camera,
 * starts the shared managers and then lays out two canvases: the gradient on the Background layer,
 * and the logo, title and subtitle on the UI layer above it.
 */
#include "ads/AdManager.h"
#include "definitions/LevelManager.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "scenes/Scenes.h"
#include "shell/MusicManager.h"

using namespace engine;

namespace scenes {

void RegisterMainMenuScene() {
    world().registerScene(kMainMenu, [] {
        World& w = world();
        w.camera().orthographicSize = 9.6f;
        // These three calls run whenever the menu is built, so they must tolerate being repeated
        // after a return from a game.
        MusicManager::Ensure();
        Puzzle::Game::Ads::AdManager::Ensure();
        Puzzle::Game::Definition::LevelManager::Initialized();
        GameObject* canvas = w.createObject("Canvas");
        canvas->addComponent<Canvas>()->sortingLayer = "Background";
        GameObject* bg = createUIObject("Background", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920});
        bg->getComponent<UIRect>()->stretch = true;
        auto* bgImg = bg->addComponent<UIImage>();
        // The picture is a narrow strip whose colour changes from top to bottom alone, so
        // stretching it sideways does not show.
        bgImg->sprite = "bg_gradient";
        // A full-screen image would otherwise catch touches meant for something else.
        bgImg->raycastTarget = false;

        GameObject* ui = w.createObject("MenuCanvas");
        ui->addComponent<Canvas>()->sortingLayer = "UI";
        GameObject* logo = createUIObject("Logo", &ui->transform(), {0.5f, 0.5f}, {0, 430}, {420, 420});
        auto* logoImg = logo->addComponent<UIImage>();
        logoImg->sprite = "logo_fern";
        logoImg->preserveAspect = true;
        logoImg->raycastTarget = false;
        GameObject* title = createUIObject("Title", &ui->transform(), {0.5f, 0.5f}, {0, 120}, {1000, 200});
        auto* t = title->addComponent<UIText>();
        t->text = "Fern Castle";
        t->fontSize = 150;
        t->bold = true;
        t->color = Color::rgba8(255, 236, 170);
        t->outline = Color::rgba8(60, 30, 90, 220);
        GameObject* sub = createUIObject("Subtitle", &ui->transform(), {0.5f, 0.5f}, {0, -30}, {1000, 80});
        auto* st = sub->addComponent<UIText>();
        st->text = "a block puzzle";
        st->fontSize = 56;
        st->color = Color{0.85f, 0.85f, 1.f, 0.9f};
    });
}

}  // namespace scenes
