/*
 * Lets a test run the engine without a window and look at what it sent to the platform. AdsWorld
 * owns the world, the world owns the RecordingBackend, and that wraps the headless backend,
 * passing screen, event, audio and drawing calls through while it keeps links and clipboard texts
 * in lists. Time moves when a test calls run or frames, and by two steps for each tap.
 */
#pragma once
// A headless world whose backend remembers the clipboard and the opened pages, with
// helpers for playing adverts through real pointer clicks.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

class RecordingBackend : public engine::Backend {
public:
    explicit RecordingBackend(std::unique_ptr<engine::Backend> inner) : inner_(std::move(inner)) {}
    int screenWidth() const override { return inner_->screenWidth(); }
    int screenHeight() const override { return inner_->screenHeight(); }
    bool pollEvents(std::vector<engine::RawPointerEvent>& out) override { return inner_->pollEvents(out); }
    double frameDelta() override { return inner_->frameDelta(); }
    void present(const engine::DrawList& list) override { inner_->present(list); }
    bool screenshot(const engine::DrawList& list, const std::string& path) override {
        return inner_->screenshot(list, path);
    }
    engine::AudioDevice* audioDevice() override { return inner_->audioDevice(); }
    // Kept in call order and not passed on, so no browser opens.
    void openUrl(const std::string& url) override { urls.push_back(url); }
    void setClipboard(const std::string& text) override { clipboard.push_back(text); }
    bool isHeadless() const override { return true; }

    std::vector<std::string> urls;
    std::vector<std::string> clipboard;

private:
    std::unique_ptr<engine::Backend> inner_;
};

struct AdsWorld {
    RecordingBackend* backend = nullptr;
    std::unique_ptr<engine::World> world;
    // Taken where the fixture is built, to compare with the thread a notice arrives on.
    std::thread::id mainThread = std::this_thread::get_id();

    AdsWorld() {
        engine::Log::setEcho(false);
        // The log is static, so lines of an earlier test must go before logged() looks for new
        // ones.
        engine::Log::clear();
        auto b = std::make_unique<RecordingBackend>(engine::makeHeadlessBackend(540, 960));
        // Taken before the move, which leaves b null; the pointer stays good as long as the world
        // keeps its backend.
        backend = b.get();
        world = std::make_unique<engine::World>(std::move(b));
    }

    void run(double seconds) { world->runFor(seconds); }
    void frames(int n) { world->runFrames(n); }

    /// The active UI element named `name`, or null.
    engine::GameObject* find(const std::string& name) const { return world->findObject(name); }

    /// A real press and release on the centre of the named UI element; false when it is
    /// not on screen.
    bool click(const std::string& name) {
        engine::GameObject* g = find(name);
        if (!g || !g->activeInHierarchy()) return false;
        auto* r = g->getComponent<engine::UIRect>();
        if (!r) return false;
        tap(r->screenRect().center());
        return true;
    }
    void tap(engine::Vec2 screen) {
        // Press and release fall in separate steps, so the press is handled before the release
        // comes.
        world->input().pointerDown(screen);
        world->step();
        world->input().pointerUp(screen);
        world->step();
    }

    // Matches a whole line, not a part of one.
    bool logged(const std::string& text) const {
        for (auto& l : engine::Log::recent())
            if (l.text == text) return true;
        return false;
    }
};
