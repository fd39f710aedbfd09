// Driver commands and state fields of the square board.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/AdManager.h"
#include "board/BlockTetris.h"
#include "board/GameManager.h"
#include "board/TetrisBlock.h"
#include "board/Tiles.h"
#include "devtools/ScriptDriver.h"
#include "gameplay_ui/GameplayUI.h"
#include "gameplay_ui/PopupMarker.h"
#include "platform/Animation.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/World.h"
#include "scenes/PieceCatalogue.h"
#include "scenes/Scenes.h"
#include "shell/PassInformation.h"

using nlohmann::json;
using namespace engine;
using Puzzle::Block::GameManager::GameManager;
using Puzzle::Block::TertrisBlock::TetrisBlock;
using Puzzle::Game::Tiles::Tiles;
using namespace Puzzle::Game::Definition;

namespace Puzzle::Test {

namespace {

// Looked up afresh on each call and null while no board exists, so callers test it before they
// dereference it.
GameManager* gm() { return GameManager::Instance; }

// Matches on spawnPosNumber, not on the position in currentBlockList, because the list can hold
// null references and its order need not equal the slot numbers. Gives null without a board or
// when no live piece has that slot.
TetrisBlock* pieceInSlot(int slot) {
    GameManager* g = gm();
    if (!g) return nullptr;
    for (auto& r : g->currentBlockList)
        if (TetrisBlock* p = r.get(); p && p->spawnPosNumber == slot) return p;
    return nullptr;
}

std::string toHex(const Color& c) {
    char buf[16];
    auto ch = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", ch(c.r), ch(c.g), ch(c.b), ch(c.a));
    return buf;
}

Vec2 screenOf(Vec2 world) { return engine::world().camera().worldToScreen(world); }

// The point where pressing takes the piece: its collision box's centre.
Vec2 pressPoint(TetrisBlock* p) {
    // The collider's offset is in the piece's local space, so it goes through the transform to
    // give a world point. Without a collider the piece's own position serves.
    GameObject* g = p->gameObject();
    if (auto* c = g->getComponent<Collider2D>()) return g->transform().transformPoint(c->offset);
    return g->transform().position();
}

// The pointer state that outlives a command: pressAndMove fills it and releaseHeld reads it, which
// lets a script hold a piece, look at the state and release later.
struct Held {
    int pointer = 0;
    Vec2 screen;
    bool down = false;
};
Held g_held;

// Each pointer event is followed by one step, so that press, moves and release reach the game in
// separate frames.
void frame() { engine::world().step(); }

// Press the piece, then move in steps so that child 0 ends over `targetWorld`.
std::string pressAndMove(int slot, Vec2 targetWorld) {
    // An empty string means success, here and in the other helpers that return text. The only
    // error comes before the press, so a caller that gets one has no pointer to release.
    TetrisBlock* p = pieceInSlot(slot);
    if (!p) return "no piece in slot " + std::to_string(slot);
    Input& in = engine::world().input();
    Vec2 start = screenOf(pressPoint(p));
    in.pointerDown(start);
    frame();
    // Recorded right after the press, so that the pointer can still be released when the moves
    // below are skipped.
    g_held = {0, start, true};
    // The frame ran game code that may have removed the piece, so the earlier pointer is looked up
    // again and not trusted. If the piece is gone or has no cells, the pointer simply stays down
    // where it was pressed.
    p = pieceInSlot(slot);
    if (!p || !p->gameObject() || p->CellCount() == 0) return {};
    // Where child 0 sits relative to the pointer now that the piece is lifted.
    Vec2 child0 = p->Cell(0)->transform().position();
    // The aim is corrected by the gap between pointer and child 0. With the pointer at (1, 0),
    // child 0 at (1.5, 2) and a target of (4, 4), the gap is (0.5, 2) and the pointer has to end
    // at (3.5, 2).
    Vec2 pointerWorld = engine::world().camera().screenToWorld(start);
    Vec2 targetPointer = screenOf(targetWorld - (child0 - pointerWorld));
    // A detour past the drag threshold makes sure a drag starts even for short moves.
    std::vector<Vec2> path;
    // The first point lies 6 screen units more than the threshold away from the press.
    path.push_back(start + Vec2{0, -(in.dragThreshold + 6)});
    const int steps = 6;
    // Step i covers i/6 of the way from the detour point, so the last one lands on targetPointer
    // itself. With the detour that makes seven moves and seven frames.
    for (int i = 1; i <= steps; ++i) path.push_back(Vec2::lerp(path.front(), targetPointer, float(i) / steps));
    for (Vec2 s : path) {
        in.pointerMove(s);
        frame();
        // Kept up to date so that the release happens at the last point the pointer reached.
        g_held.screen = s;
    }
    return {};
}

// Lifts the pointer at the last recorded position and runs a frame for the drop to be handled.
// Clearing the flag makes a second release without a new press report an error.
std::string releaseHeld() {
    if (!g_held.down) return "no pointer is held";
    engine::world().input().pointerUp(g_held.screen);
    frame();
    g_held.down = false;
    return {};
}

bool parseColor(const std::string& name, BlockColorID& out) { return TryParse(name, out); }

// Describes one cell as plain JSON. Parts that are absent give a neutral value (null, an empty
// string, alpha 0 or white) so that each cell has the same keys and scripts can address them
// without testing first.
json cellJson(Tiles* t) {
    json c;
    c["x"] = t->positionX;
    c["y"] = t->positionY;
    c["tilesID"] = ToString(t->tilesID);
    c["currentColor"] = ToString(t->currentColor);
    c["secondColor"] = ToString(t->secondColor);
    c["lavaStoneHp"] = t->lavaStoneHp;
    Transform& tr = t->transform();
    // Child 1 is reported as the icon, so the order of the tile's children matters here; with
    // fewer than two children the field is null.
    c["icon"] = tr.childCount() > 1 ? json(tr.getChild(1)->gameObject()->name) : json(nullptr);
    json badge = nullptr;
    // A text found under the badge object wins, stripped of its rich text marks; a sprite is
    // reported only when there is no text, and null when there is neither.
    if (GameObject* b = t->countDownPopUpText.get()) {
        if (auto* txt = b->getComponentInChildren<UIText>(true)) badge = stripRichText(txt->text);
        else if (auto* sr = b->getComponentInChildren<SpriteRenderer>(true)) badge = sr->sprite;
    }
    c["badge"] = badge;
    SpriteRenderer* br = t->BlockRenderer();
    c["visible"] = t->IsBlockShown();
    c["sprite"] = br ? spriteDisplayName(br->sprite) : "";
    c["alpha"] = br ? br->color.a : 0.f;
    SpriteRenderer* cr = t->CellRenderer();
    c["tint"] = cr ? toHex(cr->color) : "#FFFFFFFF";
    Animation* a = t->BlockAnimation();
    c["animating"] = a && a->isPlaying();
    c["grey"] = br && br->material == Material::Grayscale;
    return c;
}

// The cells form one flat list, and each carries its own x and y. ResolveStatePath searches by
// those two values, so empty places in boardMatrix can be left out without shifting the others.
json boardJson() {
    GameManager* g = gm();
    if (!g) return nullptr;
    json b;
    b["width"] = g->LEVEL_MODE_BOARD_WIDTH;
    b["height"] = g->LEVEL_MODE_BOARD_HEIGHT;
    json cells = json::array();
    for (auto& col : g->boardMatrix)
        for (Tiles* t : col)
            if (t) cells.push_back(cellJson(t));
    b["cells"] = cells;
    return b;
}

json piecesJson() {
    GameManager* g = gm();
    if (!g) return nullptr;
    json list = json::array();
    for (auto& r : g->currentBlockList) {
        TetrisBlock* p = r.get();
        if (!p) continue;
        json j;
        j["slot"] = p->spawnPosNumber;
        j["template"] = p->templateIndex;
        j["originColor"] = ToString(p->originColor);
        j["magic"] = p->isThisMagicBlock;
        json cells = json::array(), sprites = json::array();
        // One alpha stands for the whole piece: the last cell with a sprite renderer decides it,
        // and it stays 1 when no cell has one.
        float alpha = 1;
        for (int i = 0; i < p->CellCount(); ++i) {
            GameObject* c = p->Cell(i);
            // Two integers in braces become the JSON array [x, y]. A cell lacking either component
            // is left out of that list alone, so cells and sprites match by index only when each
            // cell has both.
            if (auto* bt = c->getComponent<BlockTetris>()) cells.push_back({bt->positionX, bt->positionY});
            if (auto* sr = c->getComponent<SpriteRenderer>()) {
                sprites.push_back(spriteDisplayName(sr->sprite));
                alpha = sr->color.a;
            }
        }
        j["cells"] = cells;
        j["sprites"] = sprites;
        auto* col = p->gameObject()->getComponent<Collider2D>();
        j["colliderEnabled"] = col && col->enabled;
        j["alpha"] = alpha;
        // A piece counts as settled when it neither glides nor is held and lies within 0.001 world
        // units of its spawn position; an exact comparison of floats could fail after a glide.
        j["settled"] = !p->IsGliding() && !p->isBeingHeld &&
                       Vec2::distance(p->transform().position(), p->spawnPosVector) < 1e-3f;
        list.push_back(j);
    }
    return list;
}

// Null without a board, so an expect on a path such as flags.isVictory then fails with a missing
// value and does not read as false.
json flagsJson() {
    GameManager* g = gm();
    if (!g) return nullptr;
    return json{{"isGameOver", g->isGameOver},
                {"isVictory", g->isVictory},
                {"isEffectRunning", g->isEffectRunning},
                {"isUsingWoodenSkill", g->isUsingWoodenSkill},
                {"isUsingSameColor", g->isUsingSameColor},
                {"isRotatingBlock", g->isRotatingBlock},
                {"isTimeMode", g->isTimeMode},
                {"isTutorial", g->isTutorial},
                {"totalReplay", g->totalReplay},
                {"totalMagicBlock", g->totalMagicBlock},
                {"totalTetrisSpawn", g->totalTetrisSpawn}};
}

// Makes a cell of a kind through the operations the game uses for it.
std::string setCell(Tiles* t, TilesID id, BlockColorID color) {
    // Used without a null test in the BELL case, so a caller must have made sure that a board is
    // open, as set and clear-board do.
    GameManager* g = gm();
    switch (id) {
        // The colour argument plays no part here. The countdown and the item child are dealt with
        // before the block is hidden and the cell is marked EMPTY.
        case TilesID::EMPTY:
            t->StopCountDownTime();
            t->DestroyItemChild();
            t->ShowBlock(false);
            t->tilesID = TilesID::EMPTY;
            return {};
        case TilesID::NORMAL_BLOCK:
        case TilesID::LAVA_STONE:
            t->GenerateBlock(id, color);
            return {};
        // A heart is made as a normal block in the HEART colour and then given its own kind, so
        // the typed colour is ignored.
        case TilesID::HEART:
            t->SetNormalBlock(BlockColorID::HEART);
            t->tilesID = TilesID::HEART;
            return {};
        // Built like the heart, but the typed colour is kept as secondColor, which is set before
        // the countdown object is made for the tile.
        case TilesID::BELL:
            t->SetNormalBlock(BlockColorID::BELL);
            t->tilesID = TilesID::BELL;
            t->secondColor = color;
            g->InstantiateCountDownBell(t);
            return {};
        // Any other kind is refused before the tile has been touched.
        default:
            return std::string("set: cells of kind ") + ToString(id) + " are not in this build";
    }
}

// Options after the shape: [magic] [turns Q] [mark K heart|bell].
struct OfferOptions {
    // After parsing, turns lies in 0..3. A markCell of -1 means that no cell is marked, and mark
    // then has no effect.
    bool magic = false;
    int turns = 0;
    int markCell = -1;
    BlockColorID mark = BlockColorID::HEART;
};

// Reads the options in any order from index `from` on; when one is repeated, the last wins. Each
// branch moves i past the arguments it used.
std::string parseOfferOptions(const std::vector<std::string>& a, size_t from, OfferOptions& o) {
    for (size_t i = from; i < a.size(); ++i) {
        long long n = 0;
        if (a[i] == "magic") {
            o.magic = true;
        } else if (a[i] == "turns" && i + 1 < a.size() && ScriptDriver::ParseInt(a[i + 1], n)) {
            // Folds any integer into 0..3, negative ones included, since % keeps the sign in C++:
            // -1 gives (-1 + 4) % 4 = 3, and 5 gives (1 + 4) % 4 = 1.
            o.turns = int(((n % 4) + 4) % 4);
            ++i;
        } else if (a[i] == "mark" && i + 2 < a.size() && ScriptDriver::ParseInt(a[i + 1], n) &&
                   (a[i + 2] == "heart" || a[i + 2] == "bell")) {
            o.markCell = int(n);
            o.mark = a[i + 2] == "heart" ? BlockColorID::HEART : BlockColorID::BELL;
            i += 2;
        } else {
            // A known option whose argument is absent or malformed ends up here too, and the
            // message names the option word.
            return "unexpected '" + a[i] + "'";
        }
    }
    return {};
}

// Replaces the piece in `slot` by a dealt piece of catalogue entry `templateIndex`.
std::string offerPiece(int slot, int templateIndex, BlockColorID color, const OfferOptions& o) {
    // The checks on board, slot, template and colour come first, so that a bad argument leaves the
    // present piece in place.
    GameManager* g = gm();
    if (!g) return "no square board is open";
    if (slot < 0 || slot > 2) return "slot must be 0, 1 or 2";
    if (templateIndex < 0 || templateIndex >= int(g->listTetrisBlock.size())) return "no such template";
    // Compares enum values, which relies on the seven block colours standing before the other ids,
    // with YELLOW as the last of them.
    if (int(color) > int(BlockColorID::YELLOW)) return "a piece takes one of the seven block colours";
    // Starting at size() means "not found": the new piece is appended. If the slot is taken, its
    // old piece is destroyed and its list entry is reused.
    size_t at = g->currentBlockList.size();
    for (size_t i = 0; i < g->currentBlockList.size(); ++i)
        if (TetrisBlock* p = g->currentBlockList[i].get(); p && p->spawnPosNumber == slot) {
            engine::world().destroy(p->gameObject());
            at = i;
        }
    TetrisBlock* piece = g->CreateTetrisBlock(templateIndex, int(color), slot, slot);
    if (!piece) return "the piece could not be made";
    // Turns the piece until it has the wanted orientation. The guard allows four turns at most, so
    // a piece that never reports that orientation cannot hang the driver.
    for (int guard = 0; guard < 4 && piece->quarterTurns % 4 != o.turns; ++guard) piece->TurnClockwise();
    if (o.markCell >= 0) {
        if (o.markCell >= piece->CellCount()) return "the piece has no cell " + std::to_string(o.markCell);
        // Marks the cell by swapping its sprite alone, taken from listBlockColor with the colour
        // id as index.
        if (auto* sr = piece->Cell(o.markCell)->getComponent<SpriteRenderer>())
            sr->sprite = g->listBlockColor[size_t(o.mark)];
    }
    if (o.magic) {
        // The counter that appears as flags.totalMagicBlock is raised here by hand, before the
        // piece is made magic.
        ++g->totalMagicBlock;
        piece->SetThisBlockMagic();
    }
    if (at < g->currentBlockList.size()) g->currentBlockList[at] = piece;
    else g->currentBlockList.push_back(piece);
    // Brings the list back into slot order after a piece was appended. Null references get key 9,
    // higher than the slots 0 to 2, and so move to the end.
    std::stable_sort(g->currentBlockList.begin(), g->currentBlockList.end(), [](auto& a, auto& b) {
        return (a ? a->spawnPosNumber : 9) < (b ? b->spawnPosNumber : 9);
    });
    // Comes last, when the new piece is in the list and the order is right.
    g->CheckTetrisAvailable();
    return {};
}

}  // namespace

// Registers the board's commands and state fields. A field replaces an earlier one of the same
// name, so this has to run after addCoreCommands, whose null placeholders would otherwise
// overwrite the real fields. The open commands keep a reference to the driver, which must outlive
// them.
void AddBoardDriverCommands(ScriptDriver& d) {
    d.addCommand("open:level", [&d](const std::vector<std::string>&) { return d.waitForScene(scenes::kGamePlay); });
    // PassInformation is created before the load begins, so that it exists by the time the scene's
    // components start.
    d.addCommand("open:time", [&d](const std::vector<std::string>&) {
        PassInformation::Create(true);
        return d.waitForScene(scenes::kGamePlay);
    });
    // The three outputs may be used only when this returns true, since a failed parse ends the
    // chain and leaves the later ones unset. Commands capture the lambda by value because they run
    // after this function has returned.
    auto slotCell = [](const std::vector<std::string>& a, long long& slot, long long& col, long long& row) {
        return a.size() == 3 && ScriptDriver::ParseInt(a[0], slot) && ScriptDriver::ParseInt(a[1], col) &&
               ScriptDriver::ParseInt(a[2], row);
    };
    d.addCommand("drag", [slotCell](const std::vector<std::string>& a) -> std::string {
        long long s, c, r;
        if (!slotCell(a, s, c, r)) return "usage: drag SLOT COL ROW";
        if (!gm()) return "no square board is open";
        std::string e = pressAndMove(int(s), gm()->TileCenter(int(c), int(r)));
        if (!e.empty()) return e;
        return releaseHeld();
    });
    // Same as drag without the release: the pointer stays down across later commands until release
    // is called.
    d.addCommand("hold", [slotCell](const std::vector<std::string>& a) -> std::string {
        long long s, c, r;
        if (!slotCell(a, s, c, r)) return "usage: hold SLOT COL ROW";
        if (!gm()) return "no square board is open";
        return pressAndMove(int(s), gm()->TileCenter(int(c), int(r)));
    });
    d.addCommand("release", [](const std::vector<std::string>&) { return releaseHeld(); });
    // Takes world coordinates in place of a cell, so a piece can also be dropped off the board. No
    // board test is needed, as pieceInSlot finds nothing without one.
    d.addCommand("drag-to", [](const std::vector<std::string>& a) -> std::string {
        long long s;
        double x, y;
        if (a.size() != 3 || !ScriptDriver::ParseInt(a[0], s) || !ScriptDriver::ParseNumber(a[1], x) ||
            !ScriptDriver::ParseNumber(a[2], y))
            return "usage: drag-to SLOT WX WY";
        std::string e = pressAndMove(int(s), Vec2{float(x), float(y)});
        if (!e.empty()) return e;
        return releaseHeld();
    });
    d.addCommand("tap-piece", [](const std::vector<std::string>& a) -> std::string {
        long long s;
        if (a.size() != 1 || !ScriptDriver::ParseInt(a[0], s)) return "usage: tap-piece SLOT";
        TetrisBlock* p = pieceInSlot(int(s));
        if (!p) return "no piece in slot " + a[0];
        // Worked out once before the press and used for the release too. The pointer thus never
        // moves, even if the piece does when it is pressed, and the gesture stays a tap.
        Vec2 at = screenOf(pressPoint(p));
        engine::world().input().pointerDown(at);
        frame();
        engine::world().input().pointerUp(at);
        frame();
        return {};
    });
    d.addCommand("tap", [](const std::vector<std::string>& a) -> std::string {
        long long c, r;
        if (a.size() != 2 || !ScriptDriver::ParseInt(a[0], c) || !ScriptDriver::ParseInt(a[1], r))
            return "usage: tap COL ROW";
        if (!gm()) return "no board is open";
        // The tap goes through the input system at the centre of the cell, so the game handles it
        // like a player's touch.
        Vec2 at = screenOf(gm()->TileCenter(int(c), int(r)));
        engine::world().input().pointerDown(at);
        frame();
        engine::world().input().pointerUp(at);
        frame();
        return {};
    });
    // All four words are required and the colour must be a known name, even for kinds that ignore
    // it, such as EMPTY and HEART.
    d.addCommand("set", [](const std::vector<std::string>& a) -> std::string {
        long long c, r;
        TilesID id;
        BlockColorID color;
        if (a.size() != 4 || !ScriptDriver::ParseInt(a[0], c) || !ScriptDriver::ParseInt(a[1], r))
            return "usage: set COL ROW TILESID COLOR";
        if (!TryParse(a[2], id)) return "unknown TilesID " + a[2];
        if (!parseColor(a[3], color)) return "unknown BlockColorID " + a[3];
        if (!gm()) return "no board is open";
        Tiles* t = gm()->TileAt(int(c), int(r));
        if (!t) return "no cell at " + a[0] + " " + a[1];
        return setCell(t, id, color);
    });
    // Runs each cell through the EMPTY case of setCell; the colour passed along is a filler that
    // this case does not read.
    d.addCommand("clear-board", [](const std::vector<std::string>&) -> std::string {
        if (!gm()) return "no board is open";
        for (auto& col : gm()->boardMatrix)
            for (Tiles* t : col)
                if (t) setCell(t, TilesID::EMPTY, BlockColorID::BLUE);
        return {};
    });
    d.addCommand("offer", [](const std::vector<std::string>& a) -> std::string {
        long long slot, t;
        BlockColorID color;
        if (a.size() < 3 || !ScriptDriver::ParseInt(a[0], slot) || !ScriptDriver::ParseInt(a[1], t))
            return "usage: offer SLOT TEMPLATE COLOR [magic] [turns Q] [mark K heart|bell]";
        if (!parseColor(a[2], color)) return "unknown BlockColorID " + a[2];
        OfferOptions o;
        if (std::string e = parseOfferOptions(a, 3, o); !e.empty()) return e;
        return offerPiece(int(slot), int(t), color, o);
    });
    d.addCommand("offer-shape", [](const std::vector<std::string>& a) -> std::string {
        long long slot;
        BlockColorID color;
        if (a.size() < 3 || !ScriptDriver::ParseInt(a[0], slot))
            return "usage: offer-shape SLOT COLOR DX,DY [DX,DY ...] [magic] [mark K heart|bell]";
        if (!parseColor(a[1], color)) return "unknown BlockColorID " + a[1];
        scenes::CellOffsets cells;
        size_t i = 2;
        // Reads words as cells until one is not of the form DX,DY, and leaves i at the first
        // option. For "offer-shape 1 YELLOW 0,0 1,0 magic" it takes two cells and stops with i =
        // 4, at "magic".
        for (; i < a.size(); ++i) {
            auto comma = a[i].find(',');
            long long x, y;
            if (comma == std::string::npos || !ScriptDriver::ParseInt(a[i].substr(0, comma), x) ||
                !ScriptDriver::ParseInt(a[i].substr(comma + 1), y))
                break;
            cells.emplace_back(int(x), int(y));
        }
        if (cells.empty()) return "offer-shape needs at least one DX,DY";
        OfferOptions o;
        if (std::string e = parseOfferOptions(a, i, o); !e.empty()) return e;
        // The option parser is shared with offer and accepts turns, so they have to be refused
        // here.
        if (o.turns) return "offer-shape takes no turns";
        GameManager* g = gm();
        if (!g) return "no square board is open";
        // A one-off template made the way the catalogue makes its pieces.
        static int serial = 0;
        // A new number for each call keeps the template names apart. The factory below captures
        // the name and the cells by value because it is kept after this command returns.
        std::string name = "DriverShape_" + std::to_string(++serial);
        engine::world().registerTemplate(name, [cells, name](Transform* parent) {
            return scenes::BuildPiece(name, cells, parent);
        });
        // offerPiece takes an index into listTetrisBlock, so the shape joins the list just for
        // that call. It is removed again before any error is returned, which keeps it out of later
        // deals.
        g->listTetrisBlock.push_back(name);
        int index = int(g->listTetrisBlock.size()) - 1;
        std::string e = offerPiece(int(slot), index, color, o);
        g->listTetrisBlock.pop_back();
        // The index went away with the temporary entry, so -1 says that the piece belongs to no
        // catalogue entry.
        if (TetrisBlock* p = pieceInSlot(int(slot))) p->templateIndex = -1;
        return e;
    });
    d.addCommand("pause-app", [](const std::vector<std::string>&) {
        engine::world().sendApplicationPause(true);
        frame();
        return std::string();
    });
    d.addCommand("resume-app", [](const std::vector<std::string>&) {
        engine::world().sendApplicationPause(false);
        frame();
        return std::string();
    });
    // Steps the world until the board is at rest, for at most 30 seconds on the world's realtime
    // clock. Reaching the limit is not reported as an error, so a script should still check the
    // state it needs.
    d.addCommand("settle", [](const std::vector<std::string>&) -> std::string {
        World& w = engine::world();
        double until = w.time().realtime + 30;
        while (w.time().realtime < until) {
            bool busy = false;
            if (GameManager* g = gm()) {
                busy = g->isEffectRunning;
                for (auto& r : g->currentBlockList)
                    if (TetrisBlock* p = r.get(); p && p->IsGliding()) busy = true;
            }
            // A pending wait in game time keeps the loop going only if it is due within 3 seconds;
            // longer ones do not hold the script up. Without a board this is the only test.
            if (!busy && !w.hasGameTimeWaitWithin(3.0)) return {};
            w.step();
        }
        return {};
    });

    d.addStateField("mode", [] {
        GameManager* g = gm();
        if (!g) return json(nullptr);
        return json(g->isTimeMode ? "TIME_MODE" : "LEVEL_MODE");
    });
    d.addStateField("score", [] { return gm() ? json(gm()->scoreCount) : json(nullptr); });
    d.addStateField("best", [] { return gm() ? json(gm()->GetBestScore()) : json(nullptr); });
    d.addStateField("board", [] { return boardJson(); });
    d.addStateField("pieces", [] { return piecesJson(); });
    d.addStateField("currentLevel", [] { return gm() ? json(gm()->currentLevel) : json(nullptr); });
    // Filled in level mode only, as currentTimePlay is in time mode only; null tells a script that
    // the value does not apply.
    d.addStateField("scoreTarget", [] {
        return gm() && !gm()->isTimeMode ? json(gm()->scoreTargetCount) : json(nullptr);
    });
    d.addStateField("currentTimePlay", [] {
        return gm() && gm()->isTimeMode ? json(gm()->currentTimePlay) : json(nullptr);
    });
    d.addStateField("stocks", [] {
        GameManager* g = gm();
        if (!g) return json(nullptr);
        return json{{"REPLACE_BLOCK", g->totalSkillReplace}, {"WOODEN_AXE", g->totalSkillAxe},
                    {"ROTATE_BLOCK", g->totalSkillRotate}, {"SAME_COLOR", g->totalSkillSameColor},
                    {"TIME", g->totalSkillTime}};
    });
    d.addStateField("energy", [] { return gm() ? json(gm()->energyCount) : json(nullptr); });
    d.addStateField("flags", [] { return flagsJson(); });
    // A showing advert is added to the marked pop-ups under the name "advert", so one test such as
    // "popups has advert" covers both.
    d.addStateField("popups", [] {
        json list = json(PopupMarker::OpenPopups());
        if (Puzzle::Game::Ads::AdManager::IsAdvertShowing()) list.push_back("advert");
        return list;
    });
    // Text objects named after their field (camelCase: "scoreCountText") are the
    // HUD's and pop-ups' texts.
    d.addStateField("texts", [] {
        json t = json::object();
        // An explicit stack walks the scene tree. An inactive object is dropped before its
        // children are pushed, so texts under a hidden panel do not appear.
        std::vector<GameObject*> stack;
        for (auto& r : engine::world().roots()) stack.push_back(r.get());
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (g->isDestroyed() || !g->activeSelf()) continue;
            // The cast matters because islower is undefined for negative char values. If two
            // active texts share a name, the one visited last is kept.
            if (auto* txt = g->getComponent<UIText>(); txt && !g->name.empty() && std::islower(
                                                               static_cast<unsigned char>(g->name[0])))
                t[g->name] = txt->text;
            for (auto& ch : g->children()) stack.push_back(ch.get());
        }
        return t;
    });
}

}  // namespace Puzzle::Test
