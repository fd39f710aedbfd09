// The leaderboard client against a scripted service on loopback: what goes on the wire,
// how each reply ends, and requests that outlive their host.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "FakeService.h"
#include "leaderboard/HttpController.h"
#include "platform/http/Http.h"
#include "support/HeadlessWorld.h"

using Puzzle::Game::Common::DeploymentSettings;
using Puzzle::Game::Leaderboard::Datas;
using Puzzle::Game::Leaderboard::HttpController;
using namespace lbtest;

namespace {

// An empty component whose only use is to own the request sequences; destroying its object
// abandons them.
struct Host : engine::Component {};

// The keys come in another order than the client sends, and id 77 matches no stored player, so a
// test can tell the reply's values from the sent ones.
const char* kRecordReply =
    R"({"position":-1,"uname":"Ann","level_level_mode":4,"score_level_mode":0,"best_score_hive":9,"best_score_survival":250,"id":77})";

class HttpControllerTest : public ::testing::Test {
protected:
    HeadlessWorld w;
    FakeService fake;
    // Must be declared after the service, whose port it needs. Members are destroyed in reverse,
    // so the old addresses are back before the service stops.
    ServiceAddress address{fake.base()};
    engine::GameObject* hostObj = nullptr;
    Host* host = nullptr;

    void SetUp() override {
        // The log and the list of sent requests outlive a single test, so both are emptied before
        // a test looks at them.
        engine::Log::clear();
        HttpController::TakeSentRequests();
        hostObj = w->createObject("LeaderboardHost");
        host = hostObj->addComponent<Host>();
    }
    // Done here and not in the test that sets it, so the override also ends when an assertion
    // leaves that test early.
    void TearDown() override { HttpController::OverrideTimeoutForTests(std::nullopt); }

    std::string token() const { return DeploymentSettings::Current().accessToken; }
    // True when no sequence is left in the world. Tests wait on this when no callback will come to
    // tell them that a request is over.
    bool finished() { return w->sequenceCount() == 0; }
};

TEST_F(HttpControllerTest, RegistrationFromEmptyStorageGoesOutInWireForm) {
    fake.respond = [](const Seen&) { return Reply{200, kRecordReply}; };
    // The outer optional says whether the callback has run, the inner one whether it was given a
    // record. Assigning an empty result still fills the outer one, so a failure ends the wait as
    // well.
    std::optional<std::optional<Datas>> got;
    HttpController::postRequest(host, Datas(), [&got](std::optional<Datas> d) { got = d; });
    ASSERT_TRUE(RunUntil(*w, [&] { return got.has_value(); }));

    auto seen = fake.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/index.php/OrbitHarbour/fern_castle_login/" + token());
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body,
              R"({"id":-1,"uname":"Player","best_score_survival":0,"best_score_hive":0,)"
              R"("score_level_mode":0,"level_level_mode":0,"position":-1})");

    ASSERT_TRUE(got->has_value());
    const Datas& d = **got;
    EXPECT_EQ(d.id, 77);
    EXPECT_EQ(d.uname, "Ann");
    EXPECT_EQ(d.best_score_survival, 250);
    EXPECT_EQ(d.best_score_hive, 9);
    EXPECT_EQ(d.level_level_mode, 4);
}

TEST_F(HttpControllerTest, TopListPathsCarryColumnLimitAndUidInOrder) {
    using Op = engine::SequenceHandle (*)(engine::Component*, int, HttpController::GetCallback, int);
    struct Case { Op op; const char* column; };
    const Case cases[] = {{&HttpController::GetTopLevel, "level_level_mode"},
                          {&HttpController::GetTopSurvival, "best_score_survival"},
                          {&HttpController::GetTopHive, "best_score_hive"}};
    const std::string listBody = R"({"list":[],"my_index":[]})";
    fake.respond = [&](const Seen&) { return Reply{200, listBody}; };
    for (const Case& c : cases) {
        std::optional<std::optional<std::string>> got;
        // The call takes the uid first and the limit last, while the path has the limit before the
        // uid: 42 and 100 become /100/42/. Different numbers make a swap visible.
        c.op(host, 42, [&got](std::optional<std::string> t) { got = t; }, 100);
        ASSERT_TRUE(RunUntil(*w, [&] { return got.has_value(); })) << c.column;
        // Each round waits for its own reply, so the last request seen is the one just made.
        EXPECT_EQ(fake.seen().back().method, "GET");
        EXPECT_EQ(fake.seen().back().path, std::string("/index.php/OrbitHarbour/fern_castle_get_top/") +
                                               c.column + "/100/42/" + token());
        EXPECT_EQ(got->value_or("<null>"), listBody) << "the text is handed on unparsed";
    }
}

TEST_F(HttpControllerTest, OnlyExactly200Succeeds) {
    struct Case { int status; bool ok; };
    // Even 201 and 204 count as failures. The callback still runs for them, but with an empty
    // value.
    const Case cases[] = {{200, true}, {201, false}, {204, false}, {302, false}, {404, false}, {500, false}};
    for (const Case& c : cases) {
        // Replaced only when both replies of the previous round have been handled, because the
        // lambda refers to that round's case.
        fake.respond = [&](const Seen&) { return Reply{c.status, c.status == 204 ? "" : kRecordReply}; };
        std::optional<std::optional<Datas>> record;
        std::optional<std::optional<std::string>> list;
        HttpController::postRequest(host, Datas::Clone(), [&](std::optional<Datas> d) { record = d; });
        HttpController::GetTopHive(host, 1, [&](std::optional<std::string> t) { list = t; }, 100);
        ASSERT_TRUE(RunUntil(*w, [&] { return record && list; })) << c.status;
        EXPECT_EQ(record->has_value(), c.ok) << c.status;
        EXPECT_EQ(list->has_value(), c.ok) << c.status;
    }
}

TEST_F(HttpControllerTest, TimeRequestResultsAndErrorLog) {
    // The logged text may be null only together with code 200, since it is turned into a string in
    // the error branch alone.
    struct Case { int status; const char* body; int code; const char* logged; };
    const Case cases[] = {
        {200, R"({"human_date":"2024-03-01 10:00:00","epoch_time":1709287200})", 200, nullptr},
        {204, "", 101, "204 : "},
        {202, "queued", 101, "202 : queued"},
        {503, "busy", 101, "HTTP error 503"},
    };
    for (const Case& c : cases) {
        // Emptied in each round, so an error line from an earlier case cannot satisfy the check.
        engine::Log::clear();
        fake.respond = [&](const Seen&) { return Reply{c.status, c.body}; };
        std::optional<int> code;
        std::optional<HttpController::GetTimeOnlineModel> model;
        HttpController::GetTimeOnline(host, [&](int rc, std::optional<HttpController::GetTimeOnlineModel> m) {
            code = rc;
            model = m;
        });
        ASSERT_TRUE(RunUntil(*w, [&] { return code.has_value(); })) << c.status;
        EXPECT_EQ(*code, c.code);
        EXPECT_EQ(fake.seen().back().path, "/zeb_play/index.php/TopPlayer/GetTimeOnline/" + token());
        if (c.code == HttpController::RESULT_OK) {
            ASSERT_TRUE(model);
            EXPECT_EQ(model->epoch_time, 1709287200);
            EXPECT_EQ(model->human_date, "2024-03-01 10:00:00");
        } else {
            EXPECT_FALSE(model);
            EXPECT_TRUE(LogHas(engine::Log::Level::Error, c.logged)) << c.status;
        }
    }
}

TEST_F(HttpControllerTest, MalformedSuccessEndsTheSequenceWithoutCallback) {
    // The closing brace is missing, so the text is not valid JSON although the status is 200.
    fake.respond = [](const Seen&) { return Reply{200, R"({"id":"seven")"}; };
    bool recordCalled = false, timeCalled = false;
    HttpController::postRequest(host, Datas::Clone(), [&](std::optional<Datas>) { recordCalled = true; });
    HttpController::GetTimeOnline(host, [&](int, std::optional<HttpController::GetTimeOnlineModel>) {
        timeCalled = true;
    });
    // A reply that cannot be parsed ends the sequence without running the callback, unlike a
    // failed status, which reports an empty result. Waiting for a callback would only run into the
    // time limit.
    ASSERT_TRUE(RunUntil(*w, [&] { return finished(); }));
    EXPECT_FALSE(recordCalled);
    EXPECT_FALSE(timeCalled);
    EXPECT_TRUE(LogHas(engine::Log::Level::Error, "is not a record"));
    EXPECT_TRUE(LogHas(engine::Log::Level::Error, "is not a time"));
}

TEST_F(HttpControllerTest, WrongFieldTypeIsAParseErrorToo) {
    // Valid JSON this time, with the id as text. It ends the same way as a malformed reply, and
    // the log names the field at fault.
    fake.respond = [](const Seen&) { return Reply{200, R"({"id":"77","uname":"Ann"})"}; };
    bool called = false;
    HttpController::postRequest(host, Datas::Clone(), [&](std::optional<Datas>) { called = true; });
    ASSERT_TRUE(RunUntil(*w, [&] { return finished(); }));
    EXPECT_FALSE(called);
    EXPECT_TRUE(LogHas(engine::Log::Level::Error, "\"id\" is not an integer"));
}

TEST_F(HttpControllerTest, ClosedPortFailsPromptly) {
    int closedPort;
    {
        // The service takes a free port and gives it up at the end of this block, which leaves a
        // port number with nobody listening.
        FakeService gone;
        closedPort = gone.port();
    }
    // Saves the address of the fixture's service and puts it back when the test ends, before the
    // fixture's own guard restores the original.
    ServiceAddress nowhere("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    std::optional<std::optional<Datas>> record;
    std::optional<int> timeCode;
    HttpController::postRequest(host, Datas(), [&](std::optional<Datas> d) { record = d; });
    HttpController::GetTimeOnline(host, [&](int rc, auto) { timeCode = rc; });
    // The limit of 3 s is what makes this a check for a prompt failure.
    ASSERT_TRUE(RunUntil(*w, [&] { return record && timeCode; }, 3));
    EXPECT_FALSE(record->has_value());
    EXPECT_EQ(*timeCode, HttpController::RESULT_ERROR);
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_TRUE(LogHas(engine::Log::Level::Error, "onnect")) << "the transfer's error text is logged";
}

TEST_F(HttpControllerTest, TimeOutIsAFailure) {
    HttpController::OverrideTimeoutForTests(0.3);
    // The third field holds the reply for up to 10 s, far beyond the 0.3 s time-out and the 5 s
    // that RunUntil waits.
    fake.respond = [](const Seen&) { return Reply{200, kRecordReply, true}; };
    std::optional<std::optional<Datas>> record;
    std::optional<std::optional<std::string>> list;
    HttpController::postRequest(host, Datas::Clone(), [&](std::optional<Datas> d) { record = d; });
    HttpController::GetTopLevel(host, 1, [&](std::optional<std::string> t) { list = t; }, 100);
    ASSERT_TRUE(RunUntil(*w, [&] { return record && list; }));
    EXPECT_FALSE(record->has_value());
    EXPECT_FALSE(list->has_value());
    // The service counts a reply only after its hold has ended, so 0 shows that the time-out ended
    // both requests.
    EXPECT_EQ(fake.answered(), 0) << "both gave up before the service answered";
}

TEST_F(HttpControllerTest, RequestsOfADestroyedHostAreAbandoned) {
    fake.respond = [](const Seen&) { return Reply{200, kRecordReply, true}; };
    int calls = 0;
    HttpController::postRequest(host, Datas(), [&](std::optional<Datas>) { ++calls; });
    HttpController::GetTopLevel(host, 1, [&](std::optional<std::string>) { ++calls; }, 100);
    HttpController::GetTimeOnline(host, [&](int, auto) { ++calls; });
    // Waits until the service holds all three, so the host is destroyed while the transfers are
    // really under way.
    ASSERT_TRUE(RunUntil(*w, [&] { return fake.holding() == 3; }));

    w->destroy(hostObj);
    w->step();
    EXPECT_TRUE(finished());
    // The time request has no time-out: only abandoning it ends its transfer.
    ASSERT_TRUE(RunUntil(*w, [] { return engine::HttpActiveTransfers() == 0; }));
    // Released only after the transfers are gone; the ten frames that follow give a late reply the
    // chance to reach a callback, and none may.
    fake.release();
    for (int i = 0; i < 10; ++i) w->step();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpControllerTest, AnotherRequestCompletesWhileOneIsHeld) {
    fake.respond = [](const Seen& s) {
        bool time = s.path.find("GetTimeOnline") != std::string::npos;
        // Only the time request is held; the record request is answered at once and must not have
        // to wait behind it.
        return Reply{200, time ? R"({"epoch_time":1,"human_date":"x"})" : kRecordReply, time};
    };
    std::optional<int> timeCode;
    std::optional<std::optional<Datas>> record;
    HttpController::GetTimeOnline(host, [&](int rc, auto) { timeCode = rc; });
    HttpController::postRequest(host, Datas::Clone(), [&](std::optional<Datas> d) { record = d; });
    ASSERT_TRUE(RunUntil(*w, [&] { return record.has_value(); }));
    EXPECT_TRUE(record->has_value());
    // Still empty here, which shows that the record arrived during the hold and not after it.
    EXPECT_FALSE(timeCode);
    fake.release();
    ASSERT_TRUE(RunUntil(*w, [&] { return timeCode.has_value(); }));
    EXPECT_EQ(*timeCode, HttpController::RESULT_OK);
}

TEST_F(HttpControllerTest, OversizedReplyIsAFailure) {
    // One byte more than 1 MiB, 1048577 in all. List replies are handed on unparsed and the status
    // is 200, so the size is the only reason left to fail.
    fake.respond = [](const Seen&) { return Reply{200, std::string((1 << 20) + 1, ' ')}; };
    std::optional<std::optional<std::string>> list;
    HttpController::GetTopSurvival(host, 1, [&](std::optional<std::string> t) { list = t; }, 100);
    ASSERT_TRUE(RunUntil(*w, [&] { return list.has_value(); }));
    EXPECT_FALSE(list->has_value());
}

TEST_F(HttpControllerTest, NullCallbackDropsTheReply) {
    fake.respond = [](const Seen&) { return Reply{200, kRecordReply}; };
    HttpController::postRequest(host, Datas::Clone(), nullptr);
    HttpController::GetTopLevel(host, 1, nullptr, 100);
    HttpController::GetTimeOnline(host, nullptr);
    ASSERT_TRUE(RunUntil(*w, [&] { return finished(); }));
    // Leaving out the callback does not leave out the request: all three still reach the service.
    EXPECT_EQ(fake.seen().size(), 3u);
}

TEST_F(HttpControllerTest, SentRequestsAreLoggedWithTheTokenHiddenAndNeverInTheLog) {
    fake.respond = [](const Seen& s) {
        // The POST fails in parsing and the two GETs fail by status, so both kinds of error write
        // to the log that is searched for the token below.
        return s.method == "POST" ? Reply{200, "not json"} : Reply{404, "no"};
    };
    HttpController::postRequest(host, Datas("Bea"), nullptr);
    HttpController::GetTopLevel(host, 42, nullptr, 100);
    HttpController::GetTimeOnline(host, nullptr);
    ASSERT_TRUE(RunUntil(*w, [&] { return finished(); }));

    auto sent = HttpController::TakeSentRequests();
    // The entries stand in the order of the calls, which the checks by index rely on. The path is
    // kept with a placeholder where the token was.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (nlohmann::json{{"method", "POST"},
                                       {"path", "/index.php/OrbitHarbour/fern_castle_login/<token>"},
                                       {"body", Datas("Bea").ToJson()}}));
    EXPECT_EQ(sent[1]["path"], "/index.php/OrbitHarbour/fern_castle_get_top/level_level_mode/100/42/<token>");
    EXPECT_EQ(sent[1]["body"], "");
    EXPECT_EQ(sent[2]["path"], "/zeb_play/index.php/TopPlayer/GetTimeOnline/<token>");
    EXPECT_TRUE(HttpController::TakeSentRequests().empty()) << "taken once";

    auto lines = engine::Log::recent();
    // Without this check the loop below would pass on an empty log and prove nothing.
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) {
        EXPECT_EQ(l.text.find(token()), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("<hidden>"), std::string::npos) << "our lines never carry the token: " << l.text;
    }
}

}  // namespace
