// A new best score and a won level survive a kill of the game right after they were
// made: the real program, driven by a script, with its settings in a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/Prefs.h"

// Handed to posix_spawn so that the game starts with the test's own environment.
extern char** environ;

namespace {

// A time game: score 2, then a board with single holes and three pieces that fit
// nowhere; the revive is declined, the best is saved, and the game idles on.
std::string TimeBestScript() {
    // The expect lines come before the state line, so reaching the state line shows that both
    // pop-ups opened. The long final step keeps the program busy until it is killed.
    std::ostringstream s;
    s << "seed 3\nopen time\nclear-board\n"
         "offer 0 1 RED\ndrag 0 0 0\nsettle\n";
    // Same pattern as FillAroundHoles on the 8 x 8 time board: cells with even column and row are
    // left alone, so the piece dropped at the corner stays.
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            if (c % 2 != 0 || r % 2 != 0) s << "set " << c << ' ' << r << " NORMAL_BLOCK GREEN\n";
    // The two-second step covers the grey-out, about half a second for some 49 cells, and the
    // one-second wait after it.
    s << "offer 0 1 RED\noffer 1 5 RED\noffer 2 3 GREEN\nsettle\n"
         "expect popups has PopUpRevive\nstep 0.5\nclick CloseButton\nstep 2\n"
         "expect popups has PopUpNewRecord\nstate\n"
         "step 100000\n";
    return s.str();
}

// A first level won with two dominoes (target 3), then the game idles on.
std::string WonLevelScript() {
    // Each domino scores 2, so the second drop brings the score to 4 and passes the target of 3.
    return "seed 3\nopen level\nclear-board\n"
           "offer 0 1 RED\ndrag 0 0 0\nsettle\noffer 0 1 RED\ndrag 0 0 2\nsettle\n"
           "expect popups has popUpVictory\nstate\nstep 100000\n";
}

// All block and item amounts are zero, which leaves the score as the one goal. The second level
// gives the won game an index to move on to.
const char* kTwoLevels = R"({"listTarget":[
 {"score":3,"heart":0,"bell":0,"lava":0,"blockTargetList":[{"blockColor":"RED","amount":0},
  {"blockColor":"BLUE","amount":0}],"mapBlockCoordinationList":[]},
 {"score":50,"heart":0,"bell":0,"lava":0,"blockTargetList":[{"blockColor":"RED","amount":0},
  {"blockColor":"BLUE","amount":0}],"mapBlockCoordinationList":[]}]})";

// A directory of its own for each run, removed with everything in it on destruction. The path
// stays empty if it could not be made, and the caller has to check that.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/fc-gameover-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempDir() {
        // The error code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// What outlives the killed process: the state it printed and its settings, opened again from the
// file.
struct Killed {
    nlohmann::json state;
    std::unique_ptr<engine::PrefsStore> store;
};

// Runs the script until its state line, kills the game while it idles, reopens its settings.
void RunAndKill(const std::string& scriptText, const std::string& levelFile, Killed& result) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string script = (dir.path / "script.txt").string();
    const std::string prefs = (dir.path / "settings.db").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(script) << scriptText;

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child: standard output takes over the write end first,
    // then both original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // Errors go to a file, so there is no second pipe to drain and the text is at hand for the
    // failure message.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir.path / "stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = FERNCASTLE_BIN;
    std::vector<std::string> args{program, "--headless", "--script", script, "--prefs", prefs};
    if (!levelFile.empty()) {
        const std::string levels = (dir.path / "levels.json").string();
        std::ofstream(levels) << levelFile;
        args.insert(args.end(), {"--level-file", levels});
    }
    std::vector<char*> argv;
    // Filled after the last insert into args, because growing that vector would leave these
    // pointers dangling.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now; otherwise the read loop would not see end of file
    // when the child dies early.
    ASSERT_EQ(rc, 0) << "cannot start " << program;

    // Wait for the state line that follows the new best.
    std::string out, line;
    char buf[4096];
    while (line.empty()) {
        // A read may end in the middle of a line, so text collects in out and complete lines are
        // cut from its front until one starts with a brace. End of file or an error leaves line
        // empty.
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, size_t(n));
        for (size_t at; line.empty() && (at = out.find('\n')) != std::string::npos; out.erase(0, at + 1))
            if (out[0] == '{') line = out.substr(0, at);
    }
    ::close(fds[0]);

    int status = 0;
    // With WNOHANG a result of 0 means the child has not exited. This is asked before SIGKILL,
    // which cannot be caught, so no shutdown code gets a chance to save anything.
    const bool stillRunning = ::waitpid(pid, &status, WNOHANG) == 0;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    std::ifstream errIn(dir.path / "stderr.txt");
    std::stringstream err;
    err << errIn.rdbuf();
    // Asserted after the kill, so an early return does not leave the game running.
    ASSERT_FALSE(line.empty()) << "the script did not get to its state line: " << err.str();
    EXPECT_TRUE(stillRunning) << "the kill comes while the game idles";
    EXPECT_TRUE(WIFSIGNALED(status));

    result.state = nlohmann::json::parse(line);
    result.store = engine::openSqlitePrefs(prefs);
    ASSERT_NE(result.store, nullptr);
}

}  // namespace

TEST(KillAfterBest, TheNewTimeBestIsInTheSettingsFile) {
    Killed k;
    RunAndKill(TimeBestScript(), "", k);
    // An ASSERT in the helper returns from the helper alone; without this check the test would go
    // on with a null store.
    if (HasFatalFailure()) return;
    EXPECT_EQ(k.state["score"], 2);
    EXPECT_EQ(k.state["best"], 2);
    ASSERT_FALSE(k.state["requests"].empty()) << "the new time-mode best was reported";
    EXPECT_NE(k.state["requests"].back()["body"].get<std::string>().find("\"best_score_survival\":2"),
              std::string::npos);
    // The default of -1 tells a missing key from a stored score.
    EXPECT_EQ(k.store->getInt("best_score_time_mode", -1), 2);
}

TEST(KillAfterBest, TheWonLevelAndItsBestAreInTheSettingsFile) {
    Killed k;
    RunAndKill(WonLevelScript(), kTwoLevels, k);
    if (HasFatalFailure()) return;
    EXPECT_EQ(k.state["score"], 4);
    // The index has moved from the first level, 0, to the second.
    EXPECT_EQ(k.store->getInt("currentLevel", -1), 1);
    EXPECT_EQ(k.store->getInt("best_score_level_mode", -1), 4);
}
