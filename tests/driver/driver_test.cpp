// The script driver as a command-line tool: real processes, real exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "devtools/ScriptDriver.h"

using nlohmann::json;

namespace {

// A status of -1 means that no normal exit code was obtained.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// The process id keeps test binaries that run side by side from sharing files.
std::string tempPath(const std::string& name) {
    return "/tmp/fc-driver-" + std::to_string(getpid()) + "-" + name;
}

// A file that cannot be opened gives an empty string, so a caller sees missing output as no
// output.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes the script to a temporary file, runs the program on it through the shell, and collects
// exit code, standard output and standard error. The call blocks until the process ends.
RunResult runScript(const std::string& script, const std::string& extraArgs = "") {
    static int n = 0;
    // The counter gives each run in this process its own file names; some tests call this twice.
    std::string base = tempPath(std::to_string(++n));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(base + ".txt") << script;
    // Paths and extra arguments reach the shell unquoted, so they must not hold spaces or shell
    // characters unless these are meant to split or act.
    std::string cmd = std::string(FERNCASTLE_BIN) + " --headless --script " + base + ".txt " + extraArgs +
                      " >" + base + ".out 2>" + base + ".err";
    RunResult r;
    int raw = std::system(cmd.c_str());
    // The raw value of system() is a wait status, not an exit code, so it has to be unpacked
    // before it can be compared with 0 or 1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readAll(base + ".out");
    r.err = readAll(base + ".err");
    for (const char* ext : {".txt", ".out", ".err"}) std::remove((base + ext).c_str());
    return r;
}

// Picks the state dumps out of mixed output: a line that begins with a brace is taken as one whole
// JSON object, and other lines are skipped. Malformed JSON throws and fails the test.
std::vector<json> stateLines(const std::string& out) {
    std::vector<json> states;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') states.push_back(json::parse(line));
    return states;
}

TEST(Driver, MenuScriptSucceedsAndStateHasEveryField) {
    auto r = runScript(
        "# comment and blank lines are ignored\n\n"
        "seed 7\n"
        "prefs-set use_name Fern Player\n"
        "prefs-set isMusicOn 0\n"
        "prefs-set doomed 1\n"
        "prefs-del doomed\n"
        "open menu\n"
        "frames 3\n"
        "step 0.5\n"
        "state\n"
        "expect scene == MainMenu\n"
        "expect prefs.isMusicOn == 0\n"
        "expect prefs.use_name == Fern Player\n"
        "expect timeScale >= 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto states = stateLines(r.out);
    // The size is asserted first because the next line indexes the vector.
    ASSERT_EQ(states.size(), 1u);
    const json& s = states[0];
    for (const char* f : {"scene", "mode", "timeScale", "score", "best", "currentLevel", "scoreTarget",
                          "currentTimePlay", "board", "pieces", "goals", "energy", "stocks", "flags", "popups",
                          "texts", "prefs", "sounds", "music", "toasts", "requests", "log"})
        EXPECT_TRUE(s.contains(f)) << f;
    EXPECT_EQ(s["scene"], "MainMenu");
    // The menu has no board or mode, yet the keys must still be present, as the loop above checks.
    // A reader of the dump can therefore rely on the key and test for null.
    EXPECT_TRUE(s["board"].is_null());
    EXPECT_TRUE(s["mode"].is_null());
    // The script set this key and then deleted it, so it must vanish from the dump and not remain
    // with an empty value.
    EXPECT_FALSE(s["prefs"].contains("doomed"));
    EXPECT_EQ(s["prefs"]["isMusicOn"], 0);
    EXPECT_TRUE(s["music"].contains("volume"));
}

TEST(Driver, ErrorsNameTheLineAndStopTheScript) {
    auto r = runScript("open menu\nstep 0.1\nexpect scene == GamePlay\nstate\n");
    EXPECT_EQ(r.status, 1);
    // The failing expect is the third line of the script, and line numbers count from 1.
    EXPECT_NE(r.err.find("error: 3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"MainMenu\""), std::string::npos) << "the actual value is printed: " << r.err;
    EXPECT_TRUE(stateLines(r.out).empty()) << "the script stopped at the first error";
}

TEST(Driver, KeepGoingReportsEveryErrorAndStillFails) {
    auto r = runScript("bogus\nframes x\nstate\n", "--keep-going");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: 1: "), std::string::npos);
    EXPECT_NE(r.err.find("error: 2: "), std::string::npos);
    EXPECT_EQ(stateLines(r.out).size(), 1u);
}

TEST(Driver, ScreenshotWritesAPng) {
    std::string png = tempPath("menu.png");
    auto r = runScript("open menu\nframes 2\nscreenshot " + png + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string data = readAll(png);
    // A PNG begins with an 8-byte signature and the header chunk's length and type, 8 bytes more.
    // Width is then at offset 16 and height at 20, so the reads below end at byte 24.
    ASSERT_GT(data.size(), 24u);
    EXPECT_EQ(data.substr(1, 3), "PNG");
    // PNG stores integers with the high byte first. The cast to uint8_t matters because a char may
    // be signed, and a byte above 127 would otherwise spread its sign bit over the result.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(data[at])) << 24) | (unsigned(uint8_t(data[at + 1])) << 16) |
               (unsigned(uint8_t(data[at + 2])) << 8) | unsigned(uint8_t(data[at + 3]));
    };
    EXPECT_EQ(be32(16), 540u);
    EXPECT_EQ(be32(20), 960u);
    std::remove(png.c_str());
}

// Two separate processes share one settings file, so the value can only reach the second through
// the disk.
TEST(Driver, SettingsFileOutlivesTheRun) {
    std::string db = tempPath("prefs.db");
    ASSERT_EQ(runScript("prefs-set best_score 321\n", "--prefs " + db).status, 0);
    auto r = runScript("expect prefs.best_score == 321\n", "--prefs " + db);
    EXPECT_EQ(r.status, 0) << r.err;
    // The two suffixes are those of SQLite's side files, which may stay next to the database.
    for (const char* ext : {"", "-wal", "-shm"}) std::remove((db + ext).c_str());
}

TEST(Driver, GameStartsOnACorruptSettingsFile) {
    std::string db = tempPath("garbage.db");
    // The file holds 4096 bytes of the same letter, which is no valid database. As the stream
    // closes at the end of the statement, the program finds the full content.
    std::ofstream(db, std::ios::binary) << std::string(4096, 'x');
    auto r = runScript("open menu\nprefs-set isMusicOn 0\nstate\n", "--prefs " + db);
    ASSERT_EQ(r.status, 0) << r.err;
    auto states = stateLines(r.out);
    ASSERT_EQ(states.size(), 1u);
    bool reported = false;
    // One log line that names the damaged file is enough; its wording is left open.
    for (auto& line : states[0]["log"]) reported |= line.get<std::string>().find(db) != std::string::npos;
    EXPECT_TRUE(reported) << states[0]["log"].dump();
    // The old content must be kept byte for byte under the new name, not overwritten.
    EXPECT_EQ(readAll(db + ".corrupt-1"), std::string(4096, 'x'));
    EXPECT_EQ(runScript("expect prefs.isMusicOn == 0\n", "--prefs " + db).status, 0) << "the fresh file keeps writes";
    for (const char* ext : {"", "-wal", "-shm", ".corrupt-1"}) std::remove((db + ext).c_str());
}

TEST(Driver, BoardCommandsPlayARealPlacement) {
    std::string script = "seed 3\nopen level\nclear-board\n";
    // Fills x 0 to 8 of row 4 and leaves x 9 open for the offered piece. After the drop settles,
    // cell 0,4 is expected to be EMPTY, so the placement clears the row.
    for (int c = 0; c < 9; ++c) script += "set " + std::to_string(c) + " 4 NORMAL_BLOCK GREEN\n";
    script +=
        "offer 1 0 RED\n"
        "settle\n"
        "hold 1 9 4\n"
        "expect board.9.4.visible == true\n"
        "expect board.9.4.alpha < 0.5\n"
        "expect board.0.4.animating == true\n"
        "release\n"
        "expect sounds has PICK_BLOCK\n"
        "expect sounds has PLACE_BLOCK\n"
        "state\n"
        "settle\n"
        "expect score == 11\n"
        "expect board.0.4.tilesID == EMPTY\n"
        "expect texts.scoreCountText has 11\n"
        "set 2 2 ROCKET_ONE RED\n";
    // The last script line is meant to fail. Keeping going also means that an earlier failed
    // expect shows up in the error count below and does not hide the rest.
    auto r = runScript(script, "--keep-going");
    auto states = stateLines(r.out);
    ASSERT_EQ(states.size(), 1u) << r.err;
    // `expect` looked at the sounds without using them up.
    auto sounds = states[0]["sounds"];
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "PLACE_BLOCK"), sounds.end()) << sounds.dump();
    EXPECT_EQ(states[0]["pieces"].size(), 3u);
    // Only the last line (a kind this build cannot make) fails.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("error: 12: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ROCKET_ONE"), std::string::npos) << r.err;
    size_t errors = 0;
    // Each search starts one character after the last match, so the loop moves on and ends at
    // npos.
    for (size_t at = r.err.find("error: "); at != std::string::npos; at = r.err.find("error: ", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << r.err;
}

TEST(Driver, TimeModeOpensTheSmallBoard) {
    // The script itself runs no frames or steps, so the time is read as the mode opens.
    auto r = runScript("open time\nexpect mode == TIME_MODE\nexpect board.width == 8\nexpect currentTimePlay == 180\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

// Calls the path and comparison functions directly, without a process, on a small hand-made state.
TEST(DriverPaths, ResolveAndCompare) {
    // The cells are not listed in grid order and some are left out, so a lookup has to match the x
    // and y fields. Swapping the coordinates would give EMPTY for board.1.0, where LAVA_STONE is
    // expected.
    json s = json::parse(R"({"score": 13, "popups": ["PopUpRevive"], "board": {"width": 2, "height": 2,
        "cells": [{"x": 0, "y": 1, "tilesID": "EMPTY"}, {"x": 1, "y": 0, "tilesID": "LAVA_STONE"}]},
        "pieces": [{"magic": true}], "flags": {"isGameOver": false}})");
    struct Case { const char* path; const char* op; const char* value; bool ok; };
    const Case cases[] = {
        {"score", "==", "13", true},        {"score", ">", "12", true},
        {"score", "<", "13", false},        {"board.1.0.tilesID", "==", "LAVA_STONE", true},
        {"board.0.1.tilesID", "!=", "EMPTY", false}, {"pieces.0.magic", "==", "true", true},
        {"flags.isGameOver", "==", "false", true},   {"popups", "has", "PopUpRevive", true},
        {"popups", "has", "PopUpGameOver", false},
    };
    for (const Case& c : cases) {
        json actual;
        // A path that does not resolve leaves nothing worth comparing, so the test stops there.
        ASSERT_TRUE(Puzzle::Test::ResolveStatePath(s, c.path, actual)) << c.path;
        std::string err;
        EXPECT_EQ(Puzzle::Test::CompareExpect(actual, c.op, c.value, err), c.ok) << c.path << " " << err;
    }
    json dummy;
    // Unknown cells and unknown fields must both be reported as failures to resolve, not as null
    // values.
    EXPECT_FALSE(Puzzle::Test::ResolveStatePath(s, "board.5.5.tilesID", dummy));
    EXPECT_FALSE(Puzzle::Test::ResolveStatePath(s, "nosuch", dummy));
}

}  // namespace
