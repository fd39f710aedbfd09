// The local leaderboard service, run in-process on a free port, with the game's client.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "FakeService.h"
#include "LeaderboardService.h"
#include "leaderboard/HttpController.h"
#include "leaderboard/ListDatas.h"
#include "platform/Prefs.h"
#include "support/HeadlessWorld.h"

using Puzzle::Game::Leaderboard::Datas;
using Puzzle::Game::Leaderboard::HttpController;
using Puzzle::Game::Leaderboard::ListDatas;
using namespace lbtest;
namespace fs = std::filesystem;

namespace {

// Runs the real leaderboard service on a loopback port and checks it from three sides: through the
// game's HttpController, through raw HTTP requests, and through its data file. Each test gets its
// own temporary directory and headless world, while RunningService keeps the service on a thread
// for as long as a scope lasts. Client calls are asynchronous, so post and top wait for the
// callback before handing back the decoded reply. PlayerPrefs is shared state here: what a test
// stores there decides which player and scores the next report carries.
struct Host : engine::Component {};

class TempDir {
public:
    TempDir() {
        // Process id plus counter keeps names apart both between parallel test processes and
        // between fixtures of one process.
        path_ = fs::temp_directory_path() / ("fc-lb-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter_++));
        // An earlier process with the same id may have left a directory behind; its board.json
        // would give the test records it did not make.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path file(const std::string& name) const { return path_ / name; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// The service on its own thread for the life of the object.
class RunningService {
public:
    // Port 0 lets the system pick a free port, so callers must ask port() or base() for the real
    // one.
    explicit RunningService(const fs::path& data, std::string token = lbserver::kDefaultToken)
        : service_({"127.0.0.1", 0, data.string(), std::move(token)}) {
        std::string error;
        ok_ = service_.open(error);
        EXPECT_TRUE(ok_) << error;
        // Started only after open() succeeds, so requests can be addressed as soon as the
        // constructor returns. The thread uses this object's service_, which must therefore
        // outlive it.
        if (ok_) thread_ = std::thread([this] { service_.run(); });
    }
    ~RunningService() {
        // stop() has to come before join(), since the thread ends only when run() returns. After a
        // failed open there is no thread, hence the joinable() check.
        service_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(service_.port()) + "/"; }
    int port() const { return service_.port(); }

private:
    lbserver::Service service_;
    std::thread thread_;
    bool ok_ = false;
};

class LeaderboardServerTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it. Only the path is made here; the file does
    // not exist until something writes it.
    fs::path data = dir.file("board.json");
    HeadlessWorld w;
    Host* host = w->createObject("host")->addComponent<Host>();

    std::optional<Datas> post(const Datas& d) {
        // The outer optional says whether the callback ran, the inner one whether it brought a
        // record. Callers get nullopt in both failing cases, but a missing callback also fails the
        // test.
        std::optional<std::optional<Datas>> got;
        HttpController::postRequest(host, d, [&got](std::optional<Datas> r) { got = r; });
        EXPECT_TRUE(RunUntil(*w, [&] { return got.has_value(); }));
        return got ? *got : std::nullopt;
    }
    // Taking the operation as a pointer lets one helper serve the survival, level and hive lists,
    // which share a signature.
    std::optional<ListDatas> top(decltype(&HttpController::GetTopLevel) op, int uid, int limit) {
        std::optional<std::optional<std::string>> got;
        op(host, uid, [&got](std::optional<std::string> t) { got = t; }, limit);
        EXPECT_TRUE(RunUntil(*w, [&] { return got.has_value(); }));
        if (!got || !*got) return std::nullopt;
        return ListDatas::Parse(**got);
    }
    // What the game does with a registration reply.
    static void storeLogin(const Datas& d) {
        PlayerPrefs::SetInt("use_id", d.id);
        PlayerPrefs::SetString("use_name", d.uname);
        PlayerPrefs::SetInt("level_level", d.level_level_mode);
        // The survival score is stored under the time-mode key, the same one the first
        // registration below takes its 120 from.
        PlayerPrefs::SetInt("best_score_time_mode", d.best_score_survival);
        PlayerPrefs::SetInt("best_score_hive", d.best_score_hive);
    }
};

TEST_F(LeaderboardServerTest, RegistrationsReportsAndTopLists) {
    RunningService svc(data);
    // Declared after svc, so it is destroyed before the service stops.
    ServiceAddress address(svc.base());

    PlayerPrefs::SetInt("best_score_time_mode", 120);
    auto first = post(Datas());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->uname, "Player");
    EXPECT_EQ(first->best_score_survival, 120);

    // Without this the second player would register with the first one's 120 as well.
    PlayerPrefs::DeleteKey("best_score_time_mode");
    PlayerPrefs::SetString("use_name", "Kit");
    auto second = post(Datas());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, 2);
    // From here on the reports go out as player 2; without the stored id they would register new
    // players.
    storeLogin(*second);

    // Reports carry zeros outside the reported field; the service keeps the best of each.
    Datas survival = Datas::Clone();
    survival.best_score_survival = 300;
    EXPECT_EQ(post(survival)->best_score_survival, 300);
    Datas won = Datas::Clone();
    won.score_level_mode = 900;
    won.level_level_mode = 3;
    auto afterWin = post(won);
    EXPECT_EQ(afterWin->best_score_survival, 300);
    EXPECT_EQ(afterWin->level_level_mode, 3);
    Datas worse = Datas::Clone();
    worse.best_score_survival = 50;
    // 50 is below the stored 300, so the reply still shows 300.
    EXPECT_EQ(post(worse)->best_score_survival, 300);

    auto renamed = post(Datas("Kit Two"));
    EXPECT_EQ(renamed->uname, "Kit Two");
    EXPECT_EQ(renamed->level_level_mode, 3);

    // Player 1 asks: player 2 leads with 300 against 120, and my_index holds the asker's own row,
    // at position 2.
    auto bySurvival = top(&HttpController::GetTopSurvival, 1, 100);
    ASSERT_TRUE(bySurvival);
    ASSERT_EQ(bySurvival->list.size(), 2u);
    EXPECT_EQ(bySurvival->list[0].id, 2);
    EXPECT_EQ(bySurvival->list[0].position, 1);
    EXPECT_EQ(bySurvival->list[0].uname, "Kit Two");
    EXPECT_EQ(bySurvival->list[1].id, 1);
    EXPECT_EQ(bySurvival->list[1].position, 2);
    ASSERT_EQ(bySurvival->my_index.size(), 1u);
    EXPECT_EQ(bySurvival->my_index[0].id, 1);
    EXPECT_EQ(bySurvival->my_index[0].position, 2);

    // With a limit of 1 the list ends after player 2, who reached level 3, yet player 1 still
    // learns its rank.
    auto byLevel = top(&HttpController::GetTopLevel, 1, 1);
    ASSERT_TRUE(byLevel);
    ASSERT_EQ(byLevel->list.size(), 1u) << "at most limit entries";
    EXPECT_EQ(byLevel->list[0].id, 2);
    ASSERT_EQ(byLevel->my_index.size(), 1u);
    EXPECT_EQ(byLevel->my_index[0].position, 2) << "own rank even outside the list";

    // Ids start at 1, so 0 matches no record: the list still arrives, only without an own row.
    auto unknown = top(&HttpController::GetTopHive, 0, 100);
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->my_index.empty());
}

TEST_F(LeaderboardServerTest, RecordsSurviveARestartAndTheFileIsWholeJson) {
    {
        // The inner scope stops the service and joins its thread before the file is read. No login
        // is stored between the two posts, so Ann and Bob become separate records.
        RunningService svc(data);
        ServiceAddress address(svc.base());
        Datas d("Ann");
        d.best_score_hive = 77;
        ASSERT_TRUE(post(d));
        ASSERT_TRUE(post(Datas("Bob")));
    }
    std::ifstream in(data);
    auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["records"].size(), 2u);
    EXPECT_FALSE(fs::exists(data.string() + ".tmp"));

    // Loads the same file straight into a Store, with no service or HTTP in between.
    lbserver::Store again(data.string());
    std::string error;
    ASSERT_TRUE(again.load(error)) << error;
    auto all = again.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].uname, "Ann");
    EXPECT_EQ(all[0].best_score_hive, 77);

    // A default Record counts as a new player, so after ids 1 and 2 it is given 3.
    lbserver::Record fresh, result;
    ASSERT_TRUE(again.upsert(fresh, result, error));
    EXPECT_EQ(result.id, 3) << "ids keep counting after a restart";
}

TEST_F(LeaderboardServerTest, ABrokenDataFileIsRefusedAndKept) {
    { std::ofstream(data) << R"({"records":[{"id":1},{"id":1}]})"; }
    // Used directly because RunningService expects open() to succeed and would fail the test.
    lbserver::Service svc({"127.0.0.1", 0, data.string(), lbserver::kDefaultToken});
    std::string error;
    EXPECT_FALSE(svc.open(error));
    EXPECT_NE(error.find("appears twice"), std::string::npos) << error;
    // Refusing the file must leave its bytes as they were, so the duplicate ids can still be
    // looked into.
    std::ifstream in(data);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, R"({"records":[{"id":1},{"id":1}]})");
}

TEST_F(LeaderboardServerTest, ProtocolEdges) {
    // A token other than the default shows that the configured one is what paths are matched
    // against.
    RunningService svc(data, "Tok3n");
    httplib::Client cli("127.0.0.1", svc.port());
    const std::string login = "/index.php/OrbitHarbour/fern_castle_login/";
    const std::string topList = "/index.php/OrbitHarbour/fern_castle_get_top/";
    struct Case { const char* method; std::string path; std::string body; int status; };
    // A wrong token answers 404, like an unknown path. Bad JSON and an id of the wrong type give
    // 400, while 65537 bytes, one over 64 KiB, give 413 before the blank content matters.
    // "position" is a reply field but not a ranking, so it gets 404 even with the right token.
    const Case cases[] = {
        {"POST", login + "Tok3n", R"({"id":-1,"uname":"A"})", 200},
        {"POST", login + "Wrong", R"({"id":-1,"uname":"A"})", 404},
        {"POST", login + "Tok3n", "{not json", 400},
        {"POST", login + "Tok3n", R"({"id":"1"})", 400},
        {"POST", login + "Tok3n", std::string(64 * 1024 + 1, ' '), 413},
        {"GET", topList + "level_level_mode/10/1/Tok3n", "", 200},
        {"GET", topList + "level_level_mode/10/1/Wrong", "", 404},
        {"GET", topList + "position/10/1/Tok3n", "", 404},
        {"GET", "/zeb_play/index.php/TopPlayer/GetTimeOnline/Tok3n", "", 200},
        {"GET", "/zeb_play/index.php/TopPlayer/GetTimeOnline/Wrong", "", 404},
    };
    for (const Case& c : cases) {
        auto res = std::string(c.method) == "POST" ? cli.Post(c.path, c.body, "application/json")
                                                   : cli.Get(c.path);
        // The result is empty when no reply came at all, which is separate from a reply with an
        // error status.
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.method << " " << c.path;
    }
    auto time = cli.Get("/zeb_play/index.php/TopPlayer/GetTimeOnline/Tok3n");
    ASSERT_TRUE(time);
    auto j = nlohmann::json::parse(time->body);
    EXPECT_TRUE(j["epoch_time"].is_number_integer());
    EXPECT_TRUE(j["human_date"].is_string());
}

}  // namespace
