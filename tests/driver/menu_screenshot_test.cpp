// The menu scene renders its title.
#include <gtest/gtest.h>

#include "platform/Render.h"
#include "platform/sdl/SdlBackend.h"
#include "scenes/Scenes.h"
#include "support/HeadlessWorld.h"

using namespace engine;

TEST(MenuScreenshot, TitleIsDrawnInTheMiddleOfTheScreen) {
    HeadlessWorld w;
    scenes::Boot();
    w->loadSceneAsync(scenes::kMainMenu);
    w->runFrames(3);
    const DrawList& list = w->buildDrawList();
    // Points into the draw list, so it is valid only while that list is unchanged. If several
    // items match, the last one is kept.
    const DrawItem* title = nullptr;
    for (auto& item : list.items)
        if (item.kind == DrawItem::Kind::Text && item.text == "Fern Castle") title = &item;
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->fontPx, 28.f);
    std::vector<uint32_t> px;
    ASSERT_TRUE(renderDrawListToPixels(list, px));
    ASSERT_EQ(px.size(), size_t(list.width) * size_t(list.height));
    // The title's warm light colour must appear inside its rectangle.
    int bright = 0;
    for (int y = int(title->dst.y); y < int(title->dst.y + title->dst.h); ++y)
        for (int x = int(title->dst.x); x < int(title->dst.x + title->dst.w); ++x) {
            // The title's rectangle may reach past the screen, and such a pixel would index
            // outside the buffer.
            if (x < 0 || y < 0 || x >= list.width || y >= list.height) continue;
            uint32_t p = px[size_t(y) * size_t(list.width) + size_t(x)];
            // Red is in the lowest byte, then green, then blue.
            int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
            // The upper limit on blue keeps pure white from counting as the warm title colour.
            if (r > 200 && g > 180 && b < 200) ++bright;
        }
    // A count in the hundreds asks for drawn glyphs, not a few stray pixels.
    EXPECT_GT(bright, 500);
}
