/*
 * Stands in for a windowed backend: input polling adds no events and drawing to the screen does
 * nothing. Every frame reports the same time step however long it really took, so runs don't
 * depend on machine speed. Only screenshots do real work, by rendering the draw list to a PNG.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/Render.h"
#include "platform/sdl/SdlBackend.h"

namespace engine {
namespace {
class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int w, int h) : w_(w), h_(h) {}
    int screenWidth() const override { return w_; }
    int screenHeight() const override { return h_; }
    bool pollEvents(std::vector<RawPointerEvent>&) override { return true; }
    double frameDelta() override { return 1.0 / 60.0; }
    void present(const DrawList&) override {}
    bool screenshot(const DrawList& list, const std::string& path) override {
        return renderDrawListToPng(list, path);
    }
    AudioDevice* audioDevice() override { return nullptr; }
    void openUrl(const std::string&) override {}
    void setClipboard(const std::string&) override {}
    bool isHeadless() const override { return true; }

private:
    int w_, h_;
};
}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(int width, int height) {
    // Clamps each side to at least 1, so 0 by -5 becomes 1 by 1.
    return std::make_unique<HeadlessBackend>(std::max(1, width), std::max(1, height));
}

}  // namespace engine
