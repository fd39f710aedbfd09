// Fern Castle: command line, backend choice and the frame loop.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "devtools/ScriptDriver.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "scenes/Scenes.h"
#include "definitions/LevelManager.h"
#include "shell/DeploymentSettings.h"
#include "shell/PassInformation.h"

namespace {

// The defaults describe a plain windowed run; an empty string means that the option was not given.
struct Options {
    bool headless = false;
    bool keepGoing = false;
    std::string script;
    std::string prefs;
    std::string levelFile;
    std::string screenshot;
    int frames = 1;
    std::string config;
    std::string start;
    std::vector<std::string> overrides;
    int width = 540, height = 960;
    // Kept apart from the seed so that --seed 0 still counts as given.
    bool seeded = false;
    unsigned long long seed = 0;
};

void usage() {
    std::cout <<
        "usage: ferncastle [options]\n"
        "  --size WxH            window size in pixels (default 540x960)\n"
        "  --headless            no window (with --script or --screenshot)\n"
        "  --script FILE         run a driver script headless (FILE - reads standard input)\n"
        "  --keep-going          let a script go on after a failed command\n"
        "  --seed N              fix every random source\n"
        "  --prefs FILE          settings file (default: the player's own; in-memory for scripts)\n"
        "  --level-file FILE     read the level catalogue from FILE\n"
        "  --screenshot FILE     render headless, write a PNG after --frames N frames, exit\n"
        "  --frames N            frames to run before --screenshot (default 1)\n"
        "  --start level|time    skip the menu and start a game\n"
        "  --config FILE         deployment settings (service addresses, advert ids; see README)\n"
        "  --set KEY=VALUE       override one deployment setting\n";
}

// Accepts 64 to 8192 on each side. Text that is not a number reads as 0, so "x960" fails the lower
// bound, while trailing characters, as in "540x960px", are ignored. w and h are overwritten even
// when the result is false.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    w = std::atoi(s.substr(0, x).c_str());
    h = std::atoi(s.substr(x + 1).c_str());
    return w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

// Reads from left to right, so a repeated single-value option keeps its last value. False means
// that a message has been printed and main exits with 2.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument whole, even one that starts with dashes, and moves i past
        // it so that the loop does not read it as an option.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "ferncastle: " << a << " needs a value\n";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // --script and --screenshot also turn headless on. A --frames value of 0, or one that is
        // not a number, becomes 1.
        if (a == "--headless") o.headless = true;
        else if (a == "--keep-going") o.keepGoing = true;
        else if (a == "--script") { if (!next(o.script)) return false; o.headless = true; }
        else if (a == "--prefs") { if (!next(o.prefs)) return false; }
        else if (a == "--level-file") { if (!next(o.levelFile)) return false; }
        else if (a == "--config") { if (!next(o.config)) return false; }
        else if (a == "--start") {
            if (!next(o.start) || (o.start != "level" && o.start != "time")) {
                std::cerr << "ferncastle: --start wants level or time\n";
                return false;
            }
        }
        else if (a == "--set") {
            // Only the presence of '=' is checked here; main finds out whether the key exists when
            // it calls Set.
            if (!next(v) || v.find('=') == std::string::npos) {
                std::cerr << "ferncastle: --set wants KEY=VALUE\n";
                return false;
            }
            o.overrides.push_back(v);
        }
        else if (a == "--screenshot") { if (!next(o.screenshot)) return false; o.headless = true; }
        else if (a == "--frames") { if (!next(v)) return false; o.frames = std::max(1, std::atoi(v.c_str())); }
        else if (a == "--seed") { if (!next(v)) return false; o.seeded = true; o.seed = std::strtoull(v.c_str(), nullptr, 10); }
        else if (a == "--size") {
            if (!next(v) || !parseSize(v, o.width, o.height)) {
                std::cerr << "ferncastle: --size wants WxH, e.g. 540x960\n";
                return false;
            }
        } else if (a == "--help" || a == "-h") { usage(); std::exit(0); }
        else {
            std::cerr << "ferncastle: unknown option " << a << "\n";
            usage();
            return false;
        }
    }
    return true;
}

// A named file wins even in a headless run. Without one, a headless run stays in memory, so
// scripts leave the player's own settings alone. The result can be null, which main handles.
std::unique_ptr<engine::PrefsStore> openPrefs(const Options& o) {
    if (!o.prefs.empty()) return engine::openSqlitePrefs(o.prefs);
    if (o.headless) return engine::makeMemoryPrefs();
    return engine::openSqlitePrefs(engine::defaultPrefsPath());
}

}  // namespace

// Exits with 2 for bad options, an unknown setting or an unreadable script, and with 1 for no
// display or a failed screenshot; a script run returns the driver's own result.
int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return 2;
    // Fixed before the world and the scenes are made, so that random choices at start-up use this
    // seed too.
    if (o.seeded) engine::RandomSeeds::setOverride(o.seed);
    auto& deploy = Puzzle::Game::Common::DeploymentSettings::Current();
    if (!o.config.empty()) {
        if (!deploy.LoadFile(o.config)) std::cerr << "ferncastle: cannot read settings " << o.config << "\n";
    } else {
        // A missing default file is no error and passes silently, unlike a file named with
        // --config.
        deploy.LoadFile(Puzzle::Game::Common::DeploymentSettings::DefaultPath());
    }
    // Applied after the file so that they win over it. The split is at the first '=', which
    // parseArgs has made sure of, so KEY=a=b sets KEY to "a=b".
    for (const std::string& kv : o.overrides) {
        auto eq = kv.find('=');
        if (!deploy.Set(kv.substr(0, eq), kv.substr(eq + 1))) {
            std::cerr << "ferncastle: unknown setting " << kv.substr(0, eq) << "\n";
            return 2;
        }
    }

    std::unique_ptr<engine::Backend> backend;
    if (o.headless) {
        backend = engine::makeHeadlessBackend(o.width, o.height);
    } else {
        backend = engine::makeSdlWindowBackend(o.width, o.height, "Fern Castle");
        if (!backend) {
            std::cerr << "ferncastle: no display to open a window on.\n"
                         "  Try: xvfb-run -a scripts/play\n"
                         "  or play headless: ferncastle --headless --script FILE (see README)\n";
            return 1;
        }
    }
    auto prefs = openPrefs(o);
    if (!prefs) {
        engine::Log::error("settings cannot be stored; this run keeps them in memory only");
        prefs = engine::makeMemoryPrefs();
    }
    // The backend and the settings store are handed over here; use them through the world from now
    // on.
    engine::World world(std::move(backend), std::move(prefs));
    // Has to be in place before anything loads the level catalogue.
    if (!o.levelFile.empty()) world.resources().overridePath("LevelConfig", o.levelFile);
    if (o.headless) engine::Log::setEcho(false);
    scenes::Boot();

    // A script takes over the whole run and returns from this block, so --start and --screenshot
    // have no effect beside it.
    if (!o.script.empty()) {
        Puzzle::Test::ScriptDriver driver(std::cout, std::cerr);
        driver.addCoreCommands();
        Puzzle::Test::InstallDriverExtensions(driver);
        if (o.script == "-") return driver.run(std::cin, o.keepGoing);
        std::ifstream in(o.script);
        if (!in) {
            std::cerr << "ferncastle: cannot read script " << o.script << "\n";
            return 2;
        }
        return driver.run(in, o.keepGoing);
    }

    if (o.start.empty()) {
        world.loadSceneAsync(scenes::kMainMenu);
    } else {
        // What the menu's mode buttons will do.
        Puzzle::Game::Definition::LevelManager::Initialized();
        // Only time mode makes a PassInformation, and does so before the game scene is requested;
        // level mode starts without one.
        if (o.start == "time") PassInformation::Create(true);
        world.loadSceneAsync(scenes::kGamePlay);
    }
    if (!o.screenshot.empty()) {
        // The scene load above is only a request, so it needs these frames to get done; a larger
        // count captures a later moment.
        world.runFrames(o.frames);
        if (!world.screenshot(o.screenshot)) {
            std::cerr << "ferncastle: could not write " << o.screenshot << "\n";
            return 1;
        }
        return 0;
    }
    // Script and screenshot runs have returned by now, so this catches a bare --headless, which
    // would otherwise loop with no window to close.
    if (o.headless) {
        std::cerr << "ferncastle: --headless needs --script or --screenshot\n";
        return 2;
    }
    // The step comes first, so at least one frame runs before a request to quit is looked at.
    while (world.step() && !world.quitRequested()) {
    }
    return 0;
}
