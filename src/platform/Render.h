#pragma once
// Sprites, camera, UI widgets and the per-frame draw list that backends draw.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace engine {

enum class Material { Default, Grayscale };

/// A named bitmap drawn procedurally at start-up.
struct SpriteAsset {
    std::string name;
    int width = 0, height = 0;
    float pixelsPerUnit = 100.f;
    std::vector<uint32_t> pixels;  // RGBA8 as 0xAABBGGRR (little-endian bytes R,G,B,A)
    uint32_t version = 0;          // bumped when pixels change
    Vec2 worldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

/// The name the game reads back: the part after the last '/' ("hex/green" -> "green").
std::string spriteDisplayName(const std::string& key);

class Sprites {
public:
    static void add(SpriteAsset asset);
    static const SpriteAsset* get(const std::string& name);
    static bool has(const std::string& name) { return get(name) != nullptr; }
    static std::vector<std::string> names();
    static void clear();
};

/// Sorting layers, back to front.
class SortingLayers {
public:
    static int index(const std::string& name);  // unknown names sort as "Default"
    static const std::vector<std::string>& all();
};

struct Camera {
    Vec2 position;
    float orthographicSize = 5.f;  // half the view height in world units
    Color background{0.08f, 0.07f, 0.18f, 1};
    Vec2 screenToWorld(Vec2 screenPx) const;
    Vec2 worldToScreen(Vec2 world) const;
    float pixelsPerUnit() const;   // screen pixels per world unit
    float aspect() const;
};

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = Color::white();
    Material material = Material::Default;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    Vec2 size;          // world size; zero = the sprite's natural size
    bool flipX = false;
    Vec2 drawSize() const;
};

/// Screen-space UI root. Children with UIRect lay out in canvas units (y up).
class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    std::string sortingLayer = "UI";
    int sortingOrder = 0;
    /// Screen pixels per canvas unit.
    float scaleFactor() const;
};

/// Rectangle of a UI element: anchored inside its parent rect, positioned by
/// transform().localPosition (canvas units from the anchor), sized by `size`.
class UIRect : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    float alpha = 1.f;           // multiplies down the hierarchy
    bool stretch = false;        // fills the parent rect (size ignored)
    /// In screen pixels (origin top-left).
    Rect screenRect() const;
    float effectiveAlpha() const;
    float effectiveScale() const;
    Canvas* canvas() const;
    /// Moves the element so its centre lies over a world point (seen by the camera).
    void placeAtWorld(Vec2 world);
};

/// A new UI element: `size` canvas units at `pos` from `anchor` of its parent's rect.
GameObject* createUIObject(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size);

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };

class UIImage : public Component {
public:
    std::string sprite;        // empty = a plain rounded panel in `color`
    Color color = Color::white();
    Material material = Material::Default;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.f;
    bool raycastTarget = true;
    bool preserveAspect = false;
    float cornerRadius = 0.f;  // canvas units, plain panels only
};

class UIText : public Component {
public:
    std::string text;
    float fontSize = 48.f;     // canvas units
    Color color = Color::white();
    bool bold = false;
    bool richText = true;
    TextAlign align = TextAlign::Center;
    bool raycastTarget = false;
    Color outline = Color::clear();  // drawn behind when alpha > 0
};

class UIButton : public Component {
public:
    bool interactable = true;
    std::function<void()> onClick;
    /// Name of the bound handler (for the script driver's `click`).
    std::string handlerName;
    void click() { if (interactable && onClick) onClick(); }
};

/// One run of rich text: plain characters in one colour.
struct TextRun {
    std::string text;
    Color color;
    bool colored = false;
};
/// Splits `<color=name>…</color>` and `<color=#RRGGBB>…</color>` markup; unknown
/// tags are kept as text. Named colours: red, lime, orange, white, black, yellow,
/// green, blue, cyan, magenta, grey/gray.
std::vector<TextRun> parseRichText(const std::string& text, Color base);
/// The text without markup.
std::string stripRichText(const std::string& text);

struct DrawItem {
    enum class Kind { Sprite, Panel, Text } kind = Kind::Sprite;
    std::string sprite;
    Rect dst;                 // screen pixels
    Rect uv{0, 0, 1, 1};      // part of the sprite drawn (0..1, origin top-left): sheet frames
    float rotation = 0;       // degrees, counter-clockwise
    Color tint = Color::white();
    bool grey = false;
    bool flipX = false;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;
    float cornerRadius = 0;   // pixels, panels
    // Text.
    std::string text;
    float fontPx = 0;
    bool bold = false;
    bool rich = true;
    TextAlign align = TextAlign::Center;
    Color outline = Color::clear();
};

struct DrawList {
    int width = 0, height = 0;
    Color clear;
    std::vector<DrawItem> items;  // back to front
};

/// Hooks for drawing outside the component model (backgrounds, overlays).
class Renderer {
public:
    const DrawList& build();
    /// Topmost UI element with a raycast target under the point (screen pixels).
    GameObject* uiHitTest(Vec2 screen) const;
    /// Extra items drawn above everything (the advert overlay, toasts).
    std::vector<std::function<void(DrawList&)>> overlays;
    const DrawList& last() const { return list_; }

private:
    DrawList list_;
    struct UIHit { Ref<GameObject> obj; Rect rect; };
    std::vector<UIHit> uiHits_;  // back to front
};

}  // namespace engine
