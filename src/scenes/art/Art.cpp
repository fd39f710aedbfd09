/*
 * Runs the drawing families as separate jobs and gathers their sprites. Each job points a
 * thread-local sink at its own list, Register appends to that list, and GenerateSprites then
 * empties the lists into the sprite store in order. With no sink set, Register writes straight to
 * the store. Sounds work alike, with the music made beside the effects.
 */
#include "scenes/art/Art.h"

#include <functional>
#include <future>

#include "scenes/art/Parts.h"

namespace scenes::art {

namespace {
thread_local std::vector<engine::SpriteAsset>* tSink = nullptr;
}

void SetSpriteSink(std::vector<engine::SpriteAsset>* sink) { tSink = sink; }

void Register(const paint::Canvas& cv, const std::string& name, float pixelsPerUnit) {
    if (tSink) tSink->push_back(cv.asset(name, pixelsPerUnit));
    else engine::Sprites::add(cv.asset(name, pixelsPerUnit));
}

void GenerateSprites(int px) {
    if (px < 16) px = 16;
    // The families are independent, so they are drawn side by side; the sprite store is
    // only touched from this thread, in a fixed order.
    const std::function<void()> families[] = {
        [px] { DrawBlocks(px, false); }, [px] { DrawBlocks(px, true); }, [px] { DrawBoard(px); },
        [px] { DrawHive(px); },          [px] { DrawItems(px); },        [px] { DrawIcons(px); },
        [px] { DrawUi(px); },
    };
    std::vector<std::future<std::vector<engine::SpriteAsset>>> jobs;
    for (const auto& draw : families)
        jobs.push_back(std::async(std::launch::async | std::launch::deferred, [&draw] {
            std::vector<engine::SpriteAsset> out;
            SetSpriteSink(&out);
            draw();
            // A deferred job runs inside get() on the calling thread, so the sink must be cleared
            // before `out` goes away, or a later Register there would write to a dead list.
            SetSpriteSink(nullptr);
            return out;
        }));
    for (auto& job : jobs)
        for (engine::SpriteAsset& a : job.get()) engine::Sprites::add(std::move(a));
}

std::vector<engine::AudioClip> GenerateSounds() {
    auto music = std::async(std::launch::async | std::launch::deferred, MakeMusic);
    std::vector<engine::AudioClip> clips = MakeEffects();
    for (engine::AudioClip& c : music.get()) clips.push_back(std::move(c));
    return clips;
}

}  // namespace scenes::art
