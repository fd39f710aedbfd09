// Every write the store acknowledged survives a SIGKILL of the writing process at any
// moment. prefs_writer acknowledges step i on stdout after the write of step i returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "PrefsTestSupport.h"
#include "platform/Prefs.h"

extern char** environ;

namespace {

/// prefs_writer running with its stdout on a pipe; killed and reaped on destruction.
class Writer {
public:
    Writer(const std::string& file, const std::string& prefix) {
        int fds[2];
        if (::pipe(fds) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        // A writer outliving its reader must die of SIGPIPE, whatever the test runner ignores.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

        std::string program = PREFS_WRITER;
        char* argv[] = {program.data(), const_cast<char*>(file.c_str()), const_cast<char*>(prefix.c_str()),
                        nullptr};
        int rc = posix_spawn(&pid_, program.c_str(), &actions, &attr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(fds[1]);
        out_ = fds[0];
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << program << ": " << rc;
            pid_ = -1;
        }
    }
    ~Writer() {
        if (pid_ > 0) killAndReap();
        if (out_ >= 0) ::close(out_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    /// Waits until the writer is about to open the file; false if it never gets there.
    bool waitOpening() {
        while (!opening_)
            if (!readSome()) return false;
        return true;
    }

    /// Reads acknowledgements until `count` have arrived or the pipe ends; returns how many.
    int readAcks(int count) {
        while (acks_ < count)
            if (!readSome()) break;
        return acks_;
    }

    /// SIGKILLs the writer, then collects every acknowledgement it managed to send.
    int killAndCollect() {
        killAndReap();
        while (readSome()) {
        }
        return acks_;
    }

    bool diedOfSigkill() const { return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL; }

private:
    void killAndReap() {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    // "opening", then one line per acknowledgement holding the next step number.
    bool readSome() {
        char buf[4096];
        ssize_t n = ::read(out_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] != '\n') {
                line_ += buf[i];
                continue;
            }
            if (!opening_) {
                EXPECT_EQ(line_, "opening");
                opening_ = true;
            } else {
                EXPECT_EQ(line_, std::to_string(acks_)) << "acknowledgements out of order";
                ++acks_;
            }
            line_.clear();
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
    bool opening_ = false;
    int acks_ = 0;
    std::string line_;  // a partial line is no acknowledgement
};

struct Round {
    int acks;     // acknowledgements to wait for (at least) before the kill
    int delayUs;  // extra time given to the writer before the kill
};

/// Runs one writer on `file` until the kill; returns how many writes it acknowledged.
int killWriter(const std::string& file, const std::string& prefix, const Round& round) {
    Writer writer(file, prefix);
    EXPECT_TRUE(writer.waitOpening()) << "writer ended before opening";
    EXPECT_GE(writer.readAcks(round.acks), round.acks) << "writer ended early";
    if (round.delayUs) ::usleep(static_cast<useconds_t>(round.delayUs));
    int acked = writer.killAndCollect();
    EXPECT_TRUE(writer.diedOfSigkill());
    return acked;
}

/// Every acknowledged step of `prefix` is stored, and at most the one after it (in flight at the kill).
void expectAcknowledged(const engine::PrefsStore& store, const std::string& prefix, int acked) {
    for (int i = 0; i < acked; ++i) {
        const std::string key = prefix + "k" + std::to_string(i);
        if (i % 5 == 4) ASSERT_EQ(store.getString(key, "<missing>"), "v" + std::to_string(i)) << key;
        else ASSERT_EQ(store.getInt(key, -1), i) << key;
    }
    int stored = 0;
    for (const auto& entry : store.all())
        if (entry.first.rfind(prefix, 0) == 0) ++stored;
    EXPECT_GE(stored, acked);
    EXPECT_LE(stored, acked + 1);
}

// Kills aimed at the first open: creating the file and its WAL, setting the journal mode.
TEST(PrefsKill, KilledWhileCreatingTheFileLeavesAGoodOne) {
    prefs_test::TempDir dir;
    const int delaysUs[] = {0, 50, 100, 200, 300, 500, 800, 1200, 2000, 3500, 6000, 10000};
    for (int delay : delaysUs) {
        SCOPED_TRACE("delay " + std::to_string(delay) + " us");
        const std::string file = dir.file("settings-" + std::to_string(delay) + ".db");
        int acked = killWriter(file, "w_", {0, delay});
        engine::Log::clear();
        auto store = engine::openSqlitePrefs(file);
        ASSERT_TRUE(store);
        expectAcknowledged(*store, "w_", acked);
        EXPECT_EQ(prefs_test::errorLinesMentioning(file), 0);
        EXPECT_FALSE(prefs_test::exists(file + ".corrupt-1")) << "an interrupted creation was taken for corrupt";
    }
}

// One file through many kills, early and deep into the stream; each reopen sees all rounds so far.
TEST(PrefsKill, AcknowledgedWritesSurviveSigkill) {
    prefs_test::TempDir dir;
    const std::string file = dir.file("settings.db");
    std::mt19937 rng(20240611);
    std::vector<Round> rounds = {{0, 0}, {1, 0}, {2, 0}, {0, 1000}};
    for (int i = 0; i < 8; ++i)
        rounds.push_back({std::uniform_int_distribution<int>(3, 400)(rng),
                          std::uniform_int_distribution<int>(0, 300)(rng)});

    std::vector<int> acked;
    for (size_t r = 0; r < rounds.size(); ++r) {
        SCOPED_TRACE("round " + std::to_string(r));
        acked.push_back(killWriter(file, "r" + std::to_string(r) + "_", rounds[r]));
        auto store = engine::openSqlitePrefs(file);
        ASSERT_TRUE(store);
        for (size_t past = 0; past <= r; ++past)
            expectAcknowledged(*store, "r" + std::to_string(past) + "_", acked[past]);
    }
    EXPECT_FALSE(prefs_test::exists(file + ".corrupt-1")) << "a killed writer left a file taken for corrupt";
}

}  // namespace
