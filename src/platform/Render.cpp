/*
 * Turns the running world into a sorted draw list and finds the UI object under a screen point.
 * Both tasks go through collect, which walks the object tree, hands each canvas it meets to
 * collectUI and sorts the entries by layer, order and visiting sequence. Renderer::build copies
 * the result out front to back of that order, while uiHitTest reads it backwards, so what is drawn
 * last is hit first. Layout is worked out on demand from the screen size, the canvas scale and the
 * chain of parent rects, with nothing cached. The sprite table is shared by the whole process and
 * has no lock.
 */
#include "platform/Render.h"

#include <algorithm>
#include <cctype>

#include "platform/Particles.h"
#include "platform/World.h"

namespace engine {

// ---- colours and rich text ----

bool parseHtmlColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque. "#FF800040" fills v with 255, 128, 0,
    // 64; out is written only after every digit has passed.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII
            // byte can be.
            char c = char(std::tolower(static_cast<unsigned char>(text[1 + i * 2 + k])));
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            byte = byte * 16 + unsigned(d);
        }
        v[i] = byte;
    }
    out = Color::rgba8(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]));
    return true;
}

// Exact, case-sensitive lookup: "red" matches, "Red" does not. On a miss, out is left as it was.
static bool namedColor(const std::string& n, Color& out) {
    static const std::pair<const char*, const char*> table[] = {
        {"red", "#FF0000"},   {"lime", "#00FF00"},    {"orange", "#FFA500"}, {"white", "#FFFFFF"},
        {"black", "#000000"}, {"yellow", "#FFFF00"},  {"green", "#008000"},  {"blue", "#0000FF"},
        {"cyan", "#00FFFF"},  {"aqua", "#00FFFF"},    {"magenta", "#FF00FF"}, {"grey", "#808080"},
        {"gray", "#808080"},  {"brown", "#A52A2A"},   {"purple", "#800080"},
    };
    for (auto& [name, hex] : table)
        if (n == name) return parseHtmlColor(hex, out);
    return false;
}

// Collects plain text in cur and cuts a run whenever the colour changes; the top of the stack is
// the current colour. "a<color=red>b</color>c" gives "a" in base, "b" in red and "c" in base
// again. A tag that is not understood, or a '<' without a '>', stays in the text as ordinary
// characters.
std::vector<TextRun> parseRichText(const std::string& text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> stack;
    std::string cur;
    auto flush = [&] {
        if (cur.empty()) return;
        runs.push_back({cur, stack.empty() ? base : stack.back(), !stack.empty()});
        cur.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                if (tag.rfind("color=", 0) == 0) {
                    std::string v = tag.substr(6);
                    // Drops the first and last character of a quoted value: the five characters of
                    // 'red' with its quotes become red.
                    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
                    Color c;
                    if (parseHtmlColor(v, c) || namedColor(v, c)) {
                        // The text gathered so far must be cut off before the push, or it would
                        // take on the new colour.
                        flush();
                        // Tagged text fades along with the rest: with base alpha 0.5, an opaque
                        // tag colour ends up at 0.5.
                        c.a *= base.a;
                        stack.push_back(c);
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/color") {
                    flush();
                    if (!stack.empty()) stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        cur += text[i++];
    }
    flush();
    return runs;
}

std::string stripRichText(const std::string& text) {
    std::string out;
    for (auto& r : parseRichText(text, Color::white())) out += r.text;
    return out;
}

// ---- sprites ----

namespace {
std::map<std::string, SpriteAsset>& spriteTable() {
    static std::map<std::string, SpriteAsset> t;
    return t;
}
}  // namespace

void Sprites::add(SpriteAsset asset) {
    auto& t = spriteTable();
    auto it = t.find(asset.name);
    // Replacing a sprite counts on from the stored version, whatever version the new asset
    // carries, so a changed image can be told from the old one by its number.
    if (it != t.end()) asset.version = it->second.version + 1;
    std::string key = asset.name;
    t[key] = std::move(asset);
}
// The pointer leads into the map itself. Adding other sprites leaves it valid, adding the same
// name overwrites the asset it points to, and clear() makes it dangle.
const SpriteAsset* Sprites::get(const std::string& name) {
    auto& t = spriteTable();
    auto it = t.find(name);
    return it == t.end() ? nullptr : &it->second;
}
std::vector<std::string> Sprites::names() {
    std::vector<std::string> out;
    for (auto& [k, v] : spriteTable()) out.push_back(k);
    return out;
}
void Sprites::clear() { spriteTable().clear(); }

std::string spriteDisplayName(const std::string& key) {
    size_t slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

// The position in this list is the drawing order, back to front, so moving a name changes what
// covers what.
const std::vector<std::string>& SortingLayers::all() {
    static const std::vector<std::string> layers = {"Background", "Default", "Board", "Gameplay",
                                                    "Effect", "UI", "Popup", "Overlay"};
    return layers;
}
int SortingLayers::index(const std::string& name) {
    auto& l = all();
    auto it = std::find(l.begin(), l.end(), name);
    // An unknown name falls back to index 1, "Default".
    return it == l.end() ? 1 : int(it - l.begin());
}

// ---- camera ----

float Camera::pixelsPerUnit() const {
    // orthographicSize is half the visible height in world units: 1080 pixels with size 5 give 108
    // pixels per unit.
    World& w = World::current();
    return float(w.backend().screenHeight()) / (2.f * orthographicSize);
}
float Camera::aspect() const {
    World& w = World::current();
    return float(w.backend().screenWidth()) / float(std::max(1, w.backend().screenHeight()));
}
Vec2 Camera::screenToWorld(Vec2 px) const {
    World& w = World::current();
    float ppu = pixelsPerUnit();
    float cx = w.backend().screenWidth() / 2.f, cy = w.backend().screenHeight() / 2.f;
    // Screen y grows downwards and world y upwards, hence the minus. On a 1920 x 1080 screen at
    // 108 pixels per unit, with the camera at the origin, pixel (960, 0) maps to (0, 5).
    // worldToScreen is the exact inverse and has to change with it.
    return {position.x + (px.x - cx) / ppu, position.y - (px.y - cy) / ppu};
}
Vec2 Camera::worldToScreen(Vec2 wp) const {
    World& w = World::current();
    float ppu = pixelsPerUnit();
    float cx = w.backend().screenWidth() / 2.f, cy = w.backend().screenHeight() / 2.f;
    return {cx + (wp.x - position.x) * ppu, cy - (wp.y - position.y) * ppu};
}

Vec2 SpriteRenderer::drawSize() const {
    // One positive component is enough for the explicit size to be used whole; otherwise the
    // sprite's own size applies, or 1 x 1 when the sprite is not registered.
    if (size.x > 0 || size.y > 0) return size;
    if (const SpriteAsset* a = Sprites::get(sprite)) return a->worldSize();
    return {1, 1};
}

// ---- UI layout ----

float Canvas::scaleFactor() const {
    World& w = World::current();
    float sx = w.backend().screenWidth() / referenceResolution.x;
    float sy = w.backend().screenHeight() / referenceResolution.y;
    // The smaller ratio lets the whole reference area fit. A 1080 x 1920 reference on a 1920 x
    // 1080 screen gives 1.78 and 0.5625, so 0.5625 is used.
    return std::min(sx, sy);
}

Canvas* UIRect::canvas() const {
    for (GameObject* g = gameObject(); g; g = g->parentObject())
        if (auto* c = g->getComponent<Canvas>()) return c;
    return nullptr;
}

// Nearest UIRect above r, passing over objects that have none. The search ends at a canvas, so a
// rect on the canvas object itself adds neither scale nor alpha to those below it.
static UIRect* parentRect(const UIRect* r) {
    for (GameObject* g = r->gameObject()->parentObject(); g; g = g->parentObject()) {
        if (g->getComponent<Canvas>()) return nullptr;
        if (auto* p = g->getComponent<UIRect>()) return p;
    }
    return nullptr;
}

float UIRect::effectiveScale() const {
    float s = transform().localScale.x;
    for (UIRect* p = parentRect(this); p; p = parentRect(p)) s *= p->transform().localScale.x;
    return s;
}

float UIRect::effectiveAlpha() const {
    float a = alpha;
    for (UIRect* p = parentRect(this); p; p = parentRect(p)) a *= p->alpha;
    return a;
}

// Gives the rect in screen pixels, with y downwards, although anchor, pivot and localPosition
// count y upwards. The parent's rect is found by recursion up the chain; without a parent rect the
// whole screen takes its place.
Rect UIRect::screenRect() const {
    World& w = World::current();
    Canvas* cv = canvas();
    float s = cv ? cv->scaleFactor() : 1.f;
    Rect parent{0, 0, float(w.backend().screenWidth()), float(w.backend().screenHeight())};
    float parentScale = 1.f;
    if (UIRect* p = parentRect(this)) {
        parent = p->screenRect();
        parentScale = p->effectiveScale();
    }
    float scale = parentScale * transform().localScale.x;
    // A stretched rect is the parent's rect scaled about its centre; anchor, pivot, size and
    // localPosition play no part. parent.w already contains the parents' scale, so only the
    // object's own scale is applied.
    if (stretch) {
        Vec2 c = parent.center();
        float k = transform().localScale.x;
        return {c.x - parent.w * k / 2, c.y - parent.h * k / 2, parent.w * k, parent.h * k};
    }
    Vec2 anchorPt{parent.x + anchor.x * parent.w, parent.y + (1 - anchor.y) * parent.h};
    // The offset is measured in the parent's space, so it takes the canvas and parent scales but
    // not the object's own scale.
    Vec2 off{transform().localPosition.x * s * parentScale, -transform().localPosition.y * s * parentScale};
    float wpx = size.x * s * scale, hpx = size.y * s * scale;
    // anchorPt + off is where the pivot lies, and the last term leads from there to the centre. A
    // 100 x 40 pixel rect with pivot (0, 1), its top left corner, has its centre 50 to the right
    // and 20 down.
    Vec2 c = anchorPt + off + Vec2{(0.5f - pivot.x) * wpx, -(0.5f - pivot.y) * hpx};
    return {c.x - wpx / 2, c.y - hpx / 2, wpx, hpx};
}

GameObject* createUIObject(const std::string& name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* g = World::current().createObject(name, parent);
    auto* r = g->addComponent<UIRect>();
    r->anchor = anchor;
    r->size = size;
    g->transform().localPosition = pos;
    return g;
}

// Moves the rect by the pixel distance between its present centre and the target, so anchor and
// pivot need no separate handling. Dividing by k undoes the scaling that screenRect applies to
// localPosition: at k = 0.5, 30 pixels to the right become 60 units.
void UIRect::placeAtWorld(Vec2 wp) {
    World& w = World::current();
    Vec2 target = w.camera().worldToScreen(wp);
    Rect now = screenRect();
    Canvas* cv = canvas();
    float s = cv ? cv->scaleFactor() : 1.f;
    float parentScale = 1.f;
    if (UIRect* p = parentRect(this)) parentScale = p->effectiveScale();
    float k = s * parentScale;
    if (k <= 0) return;
    Vec2 d = target - now.center();
    transform().localPosition += Vec2{d.x / k, -d.y / k};
}

// ---- draw list ----

namespace {
// One draw item with its sort keys. seq comes from a counter shared by the whole walk, so it is
// unique and settles ties in tree order.
struct Entry {
    int layer;
    int order;
    size_t seq;
    DrawItem item;
    Ref<GameObject> hitObj;  // set for UI raycast targets
};

// Visits a canvas subtree parent first, so children get a higher seq and are drawn over their
// parent. An inactive or destroyed object hides everything below it. With hitsOnly, entries that
// cannot be hit are left out.
void collectUI(GameObject* g, int layer, int order, std::vector<Entry>& out, size_t& seq, bool hitsOnly) {
    if (g->isDestroyed() || !g->activeSelf()) return;
    if (auto* r = g->getComponent<UIRect>()) {
        Rect rc = r->screenRect();
        float alpha = r->effectiveAlpha();
        auto* img = g->getComponent<UIImage>();
        auto* txt = g->getComponent<UIText>();
        auto* btn = g->getComponent<UIButton>();
        if (img && img->enabled) {
            Entry e{layer, order, seq++, {}, {}};
            e.item.kind = img->sprite.empty() ? DrawItem::Kind::Panel : DrawItem::Kind::Sprite;
            e.item.sprite = img->sprite;
            e.item.dst = rc;
            Color tint = img->color;
            // A button that cannot be used is drawn 55% of the way to mid grey: a white channel
            // becomes 1 - 0.5 * 0.55 = 0.725. Passing tint.a in the target colour keeps the alpha
            // unchanged.
            if (btn && !btn->interactable) tint = Color::lerp(tint, Color{0.5f, 0.5f, 0.5f, tint.a}, 0.55f);
            tint.a *= alpha;
            e.item.tint = tint;
            e.item.grey = img->material == Material::Grayscale;
            e.item.fill = img->fillMethod;
            e.item.fillAmount = clamp01(img->fillAmount);
            e.item.rotation = g->transform().localRotation;
            if (r->canvas()) e.item.cornerRadius = img->cornerRadius * r->canvas()->scaleFactor() * r->effectiveScale();
            if (img->preserveAspect && !img->sprite.empty())
                if (const SpriteAsset* a = Sprites::get(img->sprite); a && a->height > 0) {
                    float ar = float(a->width) / float(a->height);
                    Vec2 c = rc.center();
                    float w = rc.w, h = rc.h;
                    // Shrinks the longer side about the centre: a square sprite in a 200 x 100
                    // rect is drawn 100 x 100. uiHitTest checks the same dst, so the clickable
                    // area shrinks too.
                    if (w / h > ar) w = h * ar;
                    else h = w / ar;
                    e.item.dst = {c.x - w / 2, c.y - h / 2, w, h};
                }
            if (img->raycastTarget || btn) e.hitObj = g;
            if (!hitsOnly || e.hitObj) out.push_back(std::move(e));
        } else if (btn && btn->enabled && !hitsOnly) {
            // An image-less button is still clickable.
        }
        // A button without a visible image still needs an area to hit, so it gets a fully
        // transparent panel over its rect.
        if (btn && btn->enabled && !(img && img->enabled)) {
            Entry e{layer, order, seq++, {}, g};
            e.item.kind = DrawItem::Kind::Panel;
            e.item.dst = rc;
            e.item.tint = Color::clear();
            out.push_back(std::move(e));
        }
        // Added after the image of the same object, so the higher seq puts a label over its own
        // background.
        if (txt && txt->enabled && !txt->text.empty()) {
            Entry e{layer, order, seq++, {}, {}};
            e.item.kind = DrawItem::Kind::Text;
            e.item.dst = rc;
            e.item.text = txt->text;
            Canvas* cv = r->canvas();
            e.item.fontPx = txt->fontSize * (cv ? cv->scaleFactor() : 1.f) * r->effectiveScale();
            e.item.bold = txt->bold;
            e.item.rich = txt->richText;
            e.item.align = txt->align;
            Color tint = txt->color;
            tint.a *= alpha;
            e.item.tint = tint;
            Color ol = txt->outline;
            ol.a *= alpha;
            e.item.outline = ol;
            if (txt->raycastTarget) e.hitObj = g;
            if (!hitsOnly || e.hitObj) out.push_back(std::move(e));
        }
    }
    for (auto& ch : g->children()) collectUI(ch.get(), layer, order, out, seq, hitsOnly);
}

void collect(std::vector<Entry>& out, bool uiHitsOnly) {
    World& w = World::current();
    Camera& cam = w.camera();
    float ppu = cam.pixelsPerUnit();
    size_t seq = 0;
    std::vector<GameObject*> stack;
    auto& roots = w.roots();
    // Pushed in reverse because the stack hands back the last one first: roots A, B go in as B, A
    // and A is visited first. The children below are pushed the same way, which keeps seq in tree
    // order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->isDestroyed() || !g->activeSelf()) continue;
        // collectUI has taken the whole subtree, so the walk does not go down into it; a nested
        // canvas would otherwise be collected a second time.
        if (auto* cv = g->getComponent<Canvas>(); cv && cv->enabled) {
            collectUI(g, SortingLayers::index(cv->sortingLayer), cv->sortingOrder, out, seq, uiHitsOnly);
            continue;
        }
        if (!uiHitsOnly)
            if (auto* sr = g->getComponent<SpriteRenderer>(); sr && sr->enabled && !sr->sprite.empty()) {
                Transform& t = g->transform();
                Vec2 sz = scaleComp(sr->drawSize(), t.lossyScale());
                Vec2 c = cam.worldToScreen(t.position());
                // A negative scale would give a negative width or height, hence the absolute
                // values.
                float wpx = std::fabs(sz.x) * ppu, hpx = std::fabs(sz.y) * ppu;
                Entry e{SortingLayers::index(sr->sortingLayer), sr->sortingOrder, seq++, {}, {}};
                e.item.kind = DrawItem::Kind::Sprite;
                e.item.sprite = sr->sprite;
                e.item.dst = {c.x - wpx / 2, c.y - hpx / 2, wpx, hpx};
                e.item.rotation = t.rotation();
                e.item.tint = sr->color;
                e.item.grey = sr->material == Material::Grayscale;
                e.item.flipX = sr->flipX;
                if (e.item.tint.a > 0.001f) out.push_back(std::move(e));
            }
        if (!uiHitsOnly)
            if (auto* ps = g->getComponent<ParticleSystem>(); ps && ps->enabled && ps->isAlive()) {
                int frames = std::max(1, ps->sheetFrames);
                // The small addition keeps a product just under a whole number from dropping to
                // the frame before. With 4 frames, 0.5 gives frame 2, and 1.0 gives 4, which the
                // clamp brings back to 3.
                int frame = std::clamp(int(ps->sheetFrame * frames + 1e-3f), 0, frames - 1);
                Rect uv{float(frame) / frames, 0, 1.f / frames, 1};
                for (auto& p : ps->particles()) {
                    float t = p.life > 0 ? p.age / p.life : 1;
                    // A shrinking particle ends its life at 40% of its size.
                    float size = (ps->shrink ? p.size * (1 - 0.6f * t) : p.size) * ppu;
                    Vec2 c = cam.worldToScreen(p.pos);
                    Entry e{SortingLayers::index(ps->sortingLayer), ps->sortingOrder, seq++, {}, {}};
                    e.item.kind = DrawItem::Kind::Sprite;
                    e.item.sprite = ps->sprite;
                    e.item.uv = uv;
                    e.item.dst = {c.x - size / 2, c.y - size / 2, size, size};
                    e.item.rotation = p.rotation;
                    e.item.tint = p.color;
                    // The square keeps particles visible for longer: at half their life they still
                    // have 75% of their alpha.
                    if (ps->fadeOut) e.item.tint.a *= 1 - t * t;
                    out.push_back(std::move(e));
                }
            }
        for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) stack.push_back(it->get());
    }
    std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
}
}  // namespace

// Rebuilds list_ in place, so the returned reference stays valid but its contents last only until
// the next build. Overlays run after sorting, and items they append end up on top of the scene.
const DrawList& Renderer::build() {
    World& w = World::current();
    std::vector<Entry> entries;
    collect(entries, false);
    list_.width = w.backend().screenWidth();
    list_.height = w.backend().screenHeight();
    list_.clear = w.camera().background;
    list_.items.clear();
    list_.items.reserve(entries.size());
    for (auto& e : entries) list_.items.push_back(std::move(e.item));
    for (auto& o : overlays) o(list_);
    return list_;
}

GameObject* Renderer::uiHitTest(Vec2 screen) const {
    std::vector<Entry> entries;
    collect(entries, true);
    // Walks from the topmost entry down, so the first rect that contains the point wins and covers
    // those beneath it. Null means that no UI target lies there.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->hitObj) continue;
        if (it->item.dst.contains(screen)) return it->hitObj.get();
    }
    return nullptr;
}

}  // namespace engine
