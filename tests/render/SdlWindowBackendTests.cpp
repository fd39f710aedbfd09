// The window backend on SDL's dummy video driver: sizes, pointer mapping, quitting.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

#include "RenderTestSupport.h"

using namespace engine;

namespace {

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Both drivers have to be chosen before the backend is made, because SDL reads these
        // variables when it starts its subsystems.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = makeSdlWindowBackend(540, 960, "Fern Castle test");
        ASSERT_NE(backend, nullptr);
        SDL_PumpEvents();
        // Pumping first brings the pending notices into the queue, where the flush can drop them.
        // Otherwise they could mix with the events a test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // window notices from creation
    }
    void TearDown() override { backend.reset(); }

    // Takes a copy because SDL_PushEvent wants a pointer to a mutable event. It returns 1 only
    // when the event was queued; 0 means a filter dropped it. A failed ASSERT leaves this helper,
    // not the calling test.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // SDL sets which to SDL_TOUCH_MOUSEID on mouse events it makes up from touches; the default of
    // 0 stands for a real mouse.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Here x and y are fractions of the window from 0 to 1, unlike the pixels of the mouse
    // helpers.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    std::unique_ptr<Backend> backend;
};

using T = RawPointerEvent::Type;
// id is the small pointer index the backend gives out, not SDL's finger id.
struct Expected {
    T type;
    int id;
    float x, y;
};

TEST_F(SdlWindow, ReportsItsSizeAndIsNotHeadless) {
    EXPECT_EQ(backend->screenWidth(), 540);
    EXPECT_EQ(backend->screenHeight(), 960);
    EXPECT_FALSE(backend->isHeadless());
    double dt = backend->frameDelta();
    EXPECT_GE(dt, 0.0);
    EXPECT_LE(dt, 0.1);
    // Longer than the 0.1 s ceiling, so the next delta has to come back as exactly 0.1.
    SDL_Delay(150);
    EXPECT_DOUBLE_EQ(backend->frameDelta(), 0.1) << "a stall is clamped";
}

TEST_F(SdlWindow, MouseAndFingersBecomePointers) {
    push(mouseMotion(5, 5));                                      // hover: ignored
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));  // not the primary button
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(mouseMotion(30, 40));
    push(mouseButton(SDL_MOUSEBUTTONUP, 31, 41));
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // echo of a touch
    push(mouseMotion(2, 2, SDL_TOUCH_MOUSEID));
    // Becomes pointer 1, since 0 is the mouse, at 0.5 * 540 = 270 and 0.25 * 960 = 240.
    push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    push(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    push(finger(SDL_FINGERMOTION, 5, 0.2f, 0.5f));
    push(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    // Finger 77 has lifted and freed index 1, while finger 5 still holds 2, so finger 9 is
    // expected as 1. Its position of 1, 1 maps to the full 540, 960.
    push(finger(SDL_FINGERDOWN, 9, 1.f, 1.f));   // takes the freed index
    push(finger(SDL_FINGERMOTION, 1234, 0.f, 0.f));  // never went down: ignored

    std::vector<RawPointerEvent> got;
    EXPECT_TRUE(backend->pollEvents(got));
    const std::vector<Expected> want = {
        {T::Down, 0, 10, 20}, {T::Move, 0, 30, 40},   {T::Up, 0, 31, 41},   {T::Down, 1, 270, 240},
        {T::Down, 2, 54, 96}, {T::Move, 2, 108, 480}, {T::Up, 1, 270, 480}, {T::Down, 1, 540, 960},
    };
    // Has to be an ASSERT: the loop indexes got by the length of want and would run past a shorter
    // result.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].pointerId, want[i].id);
        EXPECT_NEAR(got[i].screen.x, want[i].x, 0.5);
        EXPECT_NEAR(got[i].screen.y, want[i].y, 0.5);
    }
}

TEST_F(SdlWindow, QuitEndsThePollButKeepsTheEventsBeforeIt) {
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 3, 4));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    std::vector<RawPointerEvent> got;
    // False means the program should end, yet the press queued before the quit still has to be
    // delivered.
    EXPECT_FALSE(backend->pollEvents(got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, T::Down);
}

TEST_F(SdlWindow, PresentsAndScreenshotsTheSameList) {
    DrawList l;
    l.width = backend->screenWidth();
    l.height = backend->screenHeight();
    l.clear = Color::rgba8(30, 20, 70);
    l.items.push_back(render_test::panelItem({40, 40, 200, 120}, Color::rgba8(200, 60, 60), 20));
    l.items.push_back(render_test::textItem("Fern ✔", {40, 200, 460, 80}, 48));
    backend->present(l);
    backend->present(l);  // again, from the caches

    const std::string path = std::string(FC_BINARY_DIR) + "/render_tests_window.png";
    // An image left by an earlier run would let the load below succeed even if nothing was written
    // this time.
    std::remove(path.c_str());
    ASSERT_TRUE(backend->screenshot(l, path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    SDL_FreeSurface(s);
}

TEST_F(SdlWindow, OffersSoundAndTheClipboard) {
    EXPECT_NE(backend->audioDevice(), nullptr);
    backend->setClipboard("Fern Castle: 1200 ✔");
    // SDL hands back an allocated string that the caller releases with SDL_free. The check mark
    // shows that text beyond ASCII survives the round trip.
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "Fern Castle: 1200 ✔");
    SDL_free(text);
}

}  // namespace
