// Pointer routing, ray casts and screen/world conversion.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "support/HeadlessWorld.h"

using namespace engine;

namespace {

// Implements all the pointer interfaces and records each event with the touch count seen at that
// moment, so tests can check both order and count.
struct Piece : Component, IPointerDownHandler, IBeginDragHandler, IDragHandler, IEndDragHandler, IPointerUpHandler {
    std::vector<std::string> events;
    std::vector<int> touches;
    void note(const char* e) {
        events.push_back(e);
        touches.push_back(World::current().input().touchCount());
    }
    void OnPointerDown(PointerEventData&) override { note("down"); }
    void OnBeginDrag(PointerEventData&) override { note("begin"); }
    void OnDrag(PointerEventData&) override { note("drag"); }
    void OnEndDrag(PointerEventData&) override { note("end"); }
    void OnPointerUp(PointerEventData&) override { note("up"); }
};

class EngineInput : public ::testing::Test {
protected:
    // The screen size is fixed because some tests below use pixel positions that depend on it.
    HeadlessWorld w{540, 960};
    // Needs the collider as well as the handler, as the pointer finds a piece through its
    // collider. The size is in world units, while pointer positions are in pixels.
    Piece* makePiece(Vec2 at, Vec2 size = {1, 1}) {
        GameObject* g = w->createObject("piece");
        g->transform().localPosition = at;
        auto* c = g->addComponent<Collider2D>();
        c->size = size;
        return g->addComponent<Piece>();
    }
    Vec2 screenOf(Vec2 world) { return w->camera().worldToScreen(world); }
};

TEST_F(EngineInput, DragStartsOnlyPastTheThreshold) {
    Piece* p = makePiece({0, 0});
    Vec2 s = screenOf({0, 0});
    w->input().pointerDown(s);
    w->step();
    // Offsets are measured from the press: 5 pixels must not start a drag, 30 must.
    w->input().pointerMove(s + Vec2{5, 0});  // under the threshold
    w->step();
    EXPECT_EQ(p->events, std::vector<std::string>{"down"});
    w->input().pointerMove(s + Vec2{30, 0});
    w->step();
    w->input().pointerMove(s + Vec2{60, 0});
    w->step();
    w->input().pointerUp(s + Vec2{60, 0});
    w->step();
    // The move that crosses the threshold gives both begin and drag in one frame. The release adds
    // no further drag, because the pointer has not moved, and up comes before end.
    EXPECT_EQ(p->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
}

TEST_F(EngineInput, TouchCountCoversPressDragAndTheReleaseFrame) {
    Piece* p = makePiece({0, 0});
    Vec2 s = screenOf({0, 0});
    EXPECT_EQ(w->input().touchCount(), 0);
    w->input().pointerDown(s);
    w->step();
    w->input().pointerMove(s + Vec2{40, 0});
    w->step();
    w->input().pointerUp(s + Vec2{40, 0});
    w->step();
    // The count has to be 1 inside every recorded callback, the release included.
    for (int t : p->touches) EXPECT_EQ(t, 1);
    EXPECT_EQ(w->input().touchCount(), 1);  // still one in the release frame
    w->step();
    EXPECT_EQ(w->input().touchCount(), 0);
}

TEST_F(EngineInput, PressOnDisabledColliderReachesNobody) {
    Piece* p = makePiece({0, 0});
    p->gameObject()->getComponent<Collider2D>()->enabled = false;
    w->input().pointerDown(screenOf({0, 0}));
    w->step();
    w->input().pointerUp(screenOf({0, 0}));
    w->step();
    EXPECT_TRUE(p->events.empty());
}

TEST_F(EngineInput, HigherPriorityColliderTakesThePress) {
    Piece* low = makePiece({0, 0}, {3, 3});
    Piece* high = makePiece({0, 0});
    // Both pieces overlap at the press point, and this one gets the larger number, so it wins
    // whatever its variable name suggests.
    low->gameObject()->getComponent<Collider2D>()->eventPriority = 5;
    w->input().pointerDown(screenOf({0, 0}));
    w->step();
    EXPECT_EQ(low->events.size(), 1u);
    EXPECT_TRUE(high->events.empty());
}

TEST_F(EngineInput, UIButtonsAreHitBeforeColliders) {
    // The collider is 20 units wide and lies under the button, so it would take the press if the
    // button did not come first.
    Piece* p = makePiece({0, 0}, {20, 20});
    GameObject* canvas = w->createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* b = w->createObject("PauseButton", &canvas->transform());
    b->addComponent<UIRect>()->size = {300, 300};
    b->addComponent<UIImage>();
    auto* btn = b->addComponent<UIButton>();
    int clicks = 0;
    btn->onClick = [&] { ++clicks; };
    // The middle of the 540 by 960 screen, which is also where the piece's world position of zero
    // appears.
    Vec2 centre{270, 480};
    w->input().pointerDown(centre);
    w->step();
    w->input().pointerUp(centre);
    w->step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(p->events.empty());
    // A button that is not interactable must ignore a full press and release, so the count stays
    // at 1.
    btn->interactable = false;
    w->input().pointerDown(centre);
    w->step();
    w->input().pointerUp(centre);
    w->step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EngineInput, RaycastFiltersByLayerAndReportsTheTag) {
    int board = Physics::nameToLayer("Board");
    GameObject* cell = w->createObject("cell");
    cell->layer = board;
    cell->tag = "Tiles";
    cell->addComponent<Collider2D>();
    GameObject* other = w->createObject("other");
    other->transform().localPosition = {3, 0};
    other->addComponent<Collider2D>();
    // The cast takes a bit mask, not a layer number, hence the shift. The point lies inside the
    // cell's collider but off its centre.
    auto hit = w->physics().raycast({0.2f, 0.2f}, 1 << board);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject()->tag, "Tiles");
    // The object at x = 3 is not on the board layer, so the mask filters it out; the next cast,
    // without a mask, finds it.
    EXPECT_FALSE(w->physics().raycast({3, 0}, 1 << board));
    EXPECT_TRUE(w->physics().raycast({3, 0}));
    // Deactivating the object has to remove its collider from casts without destroying it.
    cell->setActive(false);
    EXPECT_FALSE(w->physics().raycast({0.2f, 0.2f}, 1 << board));
}

TEST_F(EngineInput, HexagonColliderMatchesItsShape) {
    GameObject* g = w->createObject("hex");
    auto* c = g->addComponent<Collider2D>();
    c->shape = Collider2D::Shape::Hexagon;
    // The radius reaches to a corner, so with a corner on top the flat sides lie at x = 0.866. At
    // x = 0.8 the slanted edge is at about y = 0.54, which puts 0.9 outside, while 0.95 on the
    // axis is still below the corner at 1.
    c->radius = 1;
    EXPECT_TRUE(c->overlapPoint({0, 0.95f}));     // near the top corner
    EXPECT_TRUE(c->overlapPoint({0.85f, 0}));     // near the flat side
    EXPECT_FALSE(c->overlapPoint({0.8f, 0.9f}));  // outside a slanted edge
}

TEST_F(EngineInput, ScreenWorldConversionFollowsCameraSize) {
    Camera& cam = w->camera();
    // The size is half of the visible height in world units. Screen y grows downwards and world y
    // upwards, so the top pixel row maps to +5, and doubling the size gives +10.
    cam.orthographicSize = 5;
    EXPECT_EQ(cam.screenToWorld({270, 480}), (Vec2{0, 0}));
    Vec2 top = cam.screenToWorld({270, 0});
    EXPECT_FLOAT_EQ(top.y, 5);
    cam.orthographicSize = 10;
    top = cam.screenToWorld({270, 0});
    EXPECT_FLOAT_EQ(top.y, 10);
    Vec2 back = cam.worldToScreen({2, -3});
    Vec2 again = cam.screenToWorld(back);
    // Two conversions in floating point may lose the last digits, so the round trip gets a small
    // tolerance.
    EXPECT_NEAR(again.x, 2, 1e-4);
    EXPECT_NEAR(again.y, -3, 1e-4);
}

}  // namespace
