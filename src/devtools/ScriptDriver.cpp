/*
 * Runs a text script against the game, one command per line, and reports what the game looks like
 * as JSON. The run loop hands each line to execute, which splits it into words and calls the
 * command registered under the first; an empty result means success and any other text is the
 * error. State comes from named fields that are evaluated on request, and the expect command
 * resolves a dotted path in that state and compares the value found. Game areas add commands and
 * fields by name, and a later registration replaces an earlier one, so the core set has to be
 * registered first.
 */
#include "devtools/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "scenes/Scenes.h"

using nlohmann::json;

namespace Puzzle::Test {

namespace {
// Accepts the string only if the number uses all of it: "12a" stops at the a and fails, and so do
// "+5" and a value too large for long long. On failure out may still have been written, so it must
// not be used.
bool parseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in >> out;
    // Requiring the end of input refuses trailing text such as the s in "1.5s".
    return !in.fail() && in.eof();
}

// A value as typed in a script: JSON when it parses as JSON, else a bare string.
json parseValue(const std::string& v) {
    // The false argument turns exceptions off, so bad JSON comes back as a discarded value. Thus 7
    // becomes a number and true a boolean, while LEVEL_MODE is kept as a string.
    json j = json::parse(v, nullptr, false);
    if (!j.is_discarded()) return j;
    return v;
}

// Two numbers compare as doubles with a tolerance of 1e-6, so 3 equals 3.0 and float noise does no
// harm. Numbers inside arrays or objects do not get this tolerance.
bool jsonEqual(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-6;
    return a == b;
}
}  // namespace

bool ScriptDriver::ParseInt(const std::string& s, long long& out) { return parseInt(s, out); }
bool ScriptDriver::ParseNumber(const std::string& s, double& out) { return parseNumber(s, out); }

// Keeps references to both streams, which must outlive the driver: state lines go to the first,
// script errors to the second.
ScriptDriver::ScriptDriver(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

void ScriptDriver::addCommand(const std::string& name, Command cmd) { commands_[name] = std::move(cmd); }

// Replacing in place keeps one entry per name, which is how a game area takes over a placeholder
// field.
void ScriptDriver::addStateField(const std::string& name, StateField field) {
    for (auto& f : fields_)
        if (f.first == name) {
            f.second = std::move(field);
            return;
        }
    fields_.emplace_back(name, std::move(field));
}

// Splits at white space only. Quotes have no meaning, so commands whose value may contain spaces
// join the remaining words again themselves.
std::vector<std::string> ScriptDriver::split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Returns 0 when each line succeeded and 1 after any error. With keepGoing the rest of the script
// still runs, but the status stays 1.
int ScriptDriver::run(std::istream& script, bool keepGoing) {
    std::string line;
    int lineNo = 0;
    int status = 0;
    while (std::getline(script, line)) {
        // Counts blank lines and comments too, so the number in an error message matches the
        // script file.
        ++lineNo;
        // getline leaves the carriage return of a CRLF script at the end of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string error = execute(line);
        if (error.empty()) continue;
        err_ << "error: " << lineNo << ": " << error << "\n";
        err_.flush();
        status = 1;
        if (!keepGoing) break;
    }
    return status;
}

std::string ScriptDriver::execute(const std::string& line) {
    auto words = split(line);
    if (words.empty()) return {};
    std::string name = words[0];
    words.erase(words.begin());
    auto it = commands_.find(name);
    if (it == commands_.end()) return "unknown command '" + name + "'";
    // An exception from a command, such as a JSON type error, becomes an ordinary script error
    // with the command's name in front and does not end the run.
    try {
        return it->second(words);
    } catch (const std::exception& e) {
        return name + ": " + e.what();
    }
}

// For sources that hand over their news once. Each evaluation moves what is new into a buffer
// owned by the driver and returns the whole buffer, so a sound seen by one reading is still there
// for the next. The stored lambda captures this, so the driver must stay at its address.
void ScriptDriver::addStreamField(const std::string& name, StateField takeNew) {
    addStateField(name, [this, name, takeNew] {
        auto& buffer = streams_[name];
        json fresh = takeNew();
        if (fresh.is_array())
            for (auto& e : fresh) buffer.push_back(e);
        return json(buffer);
    });
}

// The buffers are emptied only after all fields have been read, so the returned state still holds
// the entries that are being consumed.
json ScriptDriver::state(bool consume) {
    json s = json::object();
    for (auto& [name, fn] : fields_) s[name] = fn();
    if (consume)
        for (auto& [name, buffer] : streams_) buffer.clear();
    return s;
}

std::string ScriptDriver::waitForScene(const std::string& name) {
    auto& w = engine::world();
    auto op = w.loadSceneAsync(name);
    if (!op.id) return "scene '" + name + "' is not available";
    // Gives the load up to 600 steps, so a scene that never finishes becomes an error and not an
    // endless loop.
    for (int i = 0; i < 600 && !op.isDone(); ++i) w.step();
    if (!op.isDone()) return "scene '" + name + "' did not load";
    w.step();  // its components start
    // Remembered so that a later seed command can warn that existing objects keep their random
    // state.
    opened_ = true;
    return {};
}

// Follows a dotted path one part at a time and writes out only if all of it resolves. In
// "board.3.5.tilesID" the parts 3 and 5 are used together to find one cell, and tilesID is then
// looked up in it. An empty path yields the whole state.
bool ResolveStatePath(const json& state, const std::string& path, json& out) {
    const json* cur = &state;
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '.')) parts.push_back(part);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        long long idx = 0;
        // board.X.Y names the cell at column X, row Y (axial x, y on the hive).
        if (cur->is_object() && cur->contains("cells") && i + 1 < parts.size() && parseInt(p, idx)) {
            long long y = 0;
            if (!parseInt(parts[i + 1], y)) return false;
            const json* found = nullptr;
            // Cells are searched by coordinates because the list is flat and its index says
            // nothing about the position.
            for (auto& c : (*cur)["cells"])
                if (c.value("x", -1) == idx && c.value("y", -1) == y) found = &c;
            if (!found) return false;
            cur = found;
            ++i;
            continue;
        }
        // An array part must be an index within range; a negative one is refused before the cast
        // to size_t.
        if (cur->is_array() && parseInt(p, idx)) {
            if (idx < 0 || size_t(idx) >= cur->size()) return false;
            cur = &(*cur)[size_t(idx)];
            continue;
        }
        if (cur->is_object() && cur->contains(p)) {
            cur = &(*cur)[p];
            continue;
        }
        return false;
    }
    out = *cur;
    return true;
}

bool CompareExpect(const json& actual, const std::string& op, const std::string& value, std::string& error) {
    json want = parseValue(value);
    bool ok = false;
    // The raw text is compared as well, because the value may have parsed as something else: a
    // text field holding "12" would never equal the number 12.
    if (op == "==") ok = jsonEqual(actual, want) || (actual.is_string() && actual.get<std::string>() == value);
    else if (op == "!=") ok = !(jsonEqual(actual, want) || (actual.is_string() && actual.get<std::string>() == value));
    else if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        double a = 0, b = 0;
        // Ordering works on numbers only. A null field, for example a score without a board, gives
        // an error and not a silent false.
        if (!actual.is_number() || !parseNumber(value, b)) {
            error = "cannot compare " + actual.dump() + " " + op + " " + value;
            return false;
        }
        a = actual.get<double>();
        ok = op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
    } else if (op == "has") {
        // The meaning of has depends on the actual value: an element of an array, a key of an
        // object or a part of a string. For other types it is false.
        if (actual.is_array()) {
            for (auto& e : actual)
                if (jsonEqual(e, want) || (e.is_string() && e.get<std::string>() == value)) ok = true;
        } else if (actual.is_object()) {
            ok = actual.contains(value);
        } else if (actual.is_string()) {
            ok = actual.get<std::string>().find(value) != std::string::npos;
        }
    } else {
        error = "unknown operator '" + op + "'";
        return false;
    }
    if (!ok) error = "expected " + op + " " + value + ", actual " + actual.dump();
    return ok;
}

// Registers what does not depend on a game area. Most of the lambdas hold a reference to the
// world, so it must exist for as long as the driver is used.
void ScriptDriver::addCoreCommands() {
    auto& w = engine::world();
    addCommand("seed", [this](const std::vector<std::string>& a) -> std::string {
        long long n = 0;
        if (a.size() != 1 || !parseInt(a[0], n)) return "usage: seed N";
        if (opened_) engine::Log::warning("seed after open: only what is made from now on is affected");
        engine::RandomSeeds::setOverride(uint64_t(n));
        return {};
    });
    addCommand("prefs-set", [&w](const std::vector<std::string>& a) -> std::string {
        if (a.size() < 2) return "usage: prefs-set KEY VALUE";
        std::string value = a[1];
        for (size_t i = 2; i < a.size(); ++i) value += " " + a[i];
        long long n = 0;
        // Stores an int only when the whole value is an integer that fits 32 bits: 3000000000 or
        // "1 2" is stored as a string.
        if (parseInt(value, n) && n >= INT32_MIN && n <= INT32_MAX) w.prefs().setInt(a[0], int(n));
        else w.prefs().setString(a[0], value);
        return {};
    });
    addCommand("prefs-del", [&w](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: prefs-del KEY";
        w.prefs().deleteKey(a[0]);
        return {};
    });
    addCommand("open", [this](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: open menu|level|time|hive";
        // Each screen is its own command named "open:" plus the word, so a game area adds a screen
        // by registering one, and a word without a command is reported as an error.
        auto it = commands_.find("open:" + a[0]);
        if (it != commands_.end()) return it->second({});
        return "cannot open '" + a[0] + "' in this build";
    });
    addCommand("open:menu", [this](const std::vector<std::string>&) { return waitForScene(scenes::kMainMenu); });
    addCommand("step", [&w](const std::vector<std::string>& a) -> std::string {
        double s = 0;
        if (a.size() != 1 || !parseNumber(a[0], s) || s < 0) return "usage: step SECONDS";
        w.runFor(s);
        return {};
    });
    addCommand("frames", [&w](const std::vector<std::string>& a) -> std::string {
        long long n = 0;
        if (a.size() != 1 || !parseInt(a[0], n) || n < 0) return "usage: frames N";
        w.runFrames(int(n));
        return {};
    });
    addCommand("state", [this](const std::vector<std::string>&) -> std::string {
        // Passing true empties the stream buffers, so each state line lists only the sounds and
        // log entries since the previous one. The flush lets a reading process see the line at
        // once.
        out_ << state(true).dump() << "\n";
        out_.flush();
        return {};
    });
    addCommand("screenshot", [&w](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: screenshot FILE";
        if (!w.screenshot(a[0])) return "could not write " + a[0];
        return {};
    });
    addCommand("click", [&w](const std::vector<std::string>& a) -> std::string {
        if (a.size() != 1) return "usage: click NAME";
        const std::string& name = a[0];
        engine::UIButton* found = nullptr;
        bool sawHidden = false, sawDisabled = false;
        std::vector<engine::GameObject*> stack;
        for (auto& r : w.roots()) stack.push_back(r.get());
        // Walks the tree until a usable button matches by object name or handler name. Hidden and
        // disabled matches are only noted and the search goes on, so a usable button of the same
        // name elsewhere is still found.
        while (!stack.empty() && !found) {
            engine::GameObject* g = stack.back();
            stack.pop_back();
            if (g->isDestroyed()) continue;
            for (auto& ch : g->children()) stack.push_back(ch.get());
            auto* b = g->getComponent<engine::UIButton>();
            if (!b || (g->name != name && b->handlerName != name)) continue;
            auto* rect = g->getComponent<engine::UIRect>();
            // A button counts as hidden if it is inactive, switched off, without a rect or almost
            // transparent, since a player could not press it either.
            if (!g->activeInHierarchy() || !b->enabled || !rect || rect->effectiveAlpha() <= 0.01f) {
                sawHidden = true;
                continue;
            }
            if (!b->interactable) {
                sawDisabled = true;
                continue;
            }
            found = b;
        }
        if (!found) {
            if (sawDisabled) return "button " + name + " is not interactable";
            if (sawHidden) return "button " + name + " is hidden";
            return "no button " + name;
        }
        // Presses the centre of the button through the input system and does not call its handler
        // directly, with a frame each for press and release.
        engine::Vec2 at = found->gameObject()->getComponent<engine::UIRect>()->screenRect().center();
        w.input().pointerDown(at);
        w.step();
        w.input().pointerUp(at);
        w.step();
        return {};
    });
    addCommand("expect", [this](const std::vector<std::string>& a) -> std::string {
        if (a.size() < 3) return "usage: expect PATH OP VALUE";
        std::string value = a[2];
        for (size_t i = 3; i < a.size(); ++i) value += " " + a[i];
        json s = state();
        json actual;
        if (!ResolveStatePath(s, a[0], actual)) return "no value at " + a[0];
        std::string error;
        if (!CompareExpect(actual, a[1], value, error)) return a[0] + ": " + error;
        return {};
    });

    // State fields every build has; game areas replace the null ones.
    addStateField("scene", [&w] { return json(w.activeScene()); });
    // Null placeholders give the state the same keys whether or not a game area has replaced them.
    for (const char* f : {"mode", "score", "best", "currentLevel", "scoreTarget", "currentTimePlay", "board",
                          "pieces", "goals", "energy", "stocks", "flags"})
        addStateField(f, [] { return json(nullptr); });
    addStateField("timeScale", [&w] { return json(w.time().timeScale); });
    addStateField("popups", [] { return json::array(); });
    addStateField("texts", [] { return json::object(); });
    addStateField("prefs", [&w] {
        json p = json::object();
        for (auto& [k, v] : w.prefs().all()) {
            if (std::holds_alternative<int>(v)) p[k] = std::get<int>(v);
            else p[k] = std::get<std::string>(v);
        }
        return p;
    });
    // takePlayed hands over the sounds since the last call, hence a stream field; the log below
    // works in the same way.
    addStreamField("sounds", [&w] { return json(w.audio().takePlayed()); });
    addStateField("music", [&w] {
        json m = json::object();
        m["track"] = w.audio().musicPlaying() ? json(w.audio().currentMusic()) : json(nullptr);
        m["volume"] = w.audio().musicVolume();
        return m;
    });
    addStateField("toasts", [] { return json::array(); });
    addStateField("requests", [] { return json::array(); });
    addStreamField("log", [] {
        json l = json::array();
        for (auto& line : engine::Log::takeNew()) l.push_back(line.text);
        return l;
    });
}

}  // namespace Puzzle::Test
