// `click PauseButton` in a script reaches whichever pause button is showing: the HUD's
// while playing, the panel's resume button while paused.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the game without a window on the given script and returns its exit code, or -1 if it did
// not exit normally. Its error output goes into err, so a failing test can show it. The process id
// in the file names keeps test processes running side by side apart.
int RunScript(const std::string& script, std::string& err) {
    const std::string base = "/tmp/fc-pause-" + std::to_string(getpid());
    // The unnamed stream closes at the end of this statement, so the script is fully written
    // before the game reads it.
    std::ofstream(base + ".txt") << script;
    const std::string cmd = std::string(FERNCASTLE_BIN) + " --headless --seed 7 --script " + base + ".txt >" + base +
                            ".out 2>" + base + ".err";
    const int raw = std::system(cmd.c_str());
    std::stringstream ss;
    ss << std::ifstream(base + ".err").rdbuf();
    err = ss.str();
    for (const char* ext : {".txt", ".out", ".err"}) std::remove((base + ext).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(PauseDriver, ClickReachesTheShownPauseButton) {
    std::string err;
    // The same click pauses, resumes and pauses again.
    const int status = RunScript(
        "open level\n"
        "click PauseButton\n"
        "expect popups has pausePanel\n"
        "expect timeScale == 0\n"
        "click MusicButton\n"
        "expect prefs.isMusicOn == 0\n"
        "expect music.volume == 0\n"
        "click PauseButton\n"
        "expect popups == []\n"
        "expect timeScale == 1\n"
        "step 0.5\n"
        "click PauseButton\n"
        "expect popups has pausePanel\n",
        err);
    EXPECT_EQ(status, 0) << err;
}

}  // namespace
