// The engine's HTTP layer: reply cap, shutdown, abandoned transfers, reachability.
#include <gtest/gtest.h>

#include <memory>

#include "FakeService.h"
#include "platform/http/Http.h"
#include "support/HeadlessWorld.h"

using namespace lbtest;

namespace {

// Exercises engine::HttpSend from a coroutine against a FakeService whose reply each test sets as
// a lambda. Start launches Fetch on a host component in a headless world, and RunUntil waits for
// the shared Outcome to report done. The held-reply tests first wait until the service has the
// request, so that shutdown or teardown hits a transfer in progress. The reachability test stands
// apart and needs neither world nor service.
struct Host : engine::Component {};

struct Outcome {
    bool done = false;
    engine::HttpResponse r;
};

// State by value: the coroutine may outlive the test's stack frame only through `out`.
engine::Task Fetch(engine::HttpRequest req, std::shared_ptr<Outcome> out) {
    // HttpSend is given this address, so the reply lives in the coroutine frame, which stays in
    // place while suspended at co_await.
    engine::HttpResponse r;
    engine::Task send = engine::HttpSend(std::move(req), &r);
    co_await send;
    // Filled before done is set, so whoever sees done finds a complete reply.
    out->r = std::move(r);
    out->done = true;
}

std::shared_ptr<Outcome> Start(Host* host, engine::HttpRequest req) {
    auto out = std::make_shared<Outcome>();
    host->startCoroutine(Fetch(std::move(req), out), "fetch");
    return out;
}

class HttpEngineTest : public ::testing::Test {
protected:
    HeadlessWorld w;
    FakeService fake;
    // Created through w, so it must stay declared after it; the pointer is no longer usable once
    // the world is reset.
    Host* host = w->createObject("host")->addComponent<Host>();

    engine::HttpRequest get(const std::string& path = "x") {
        engine::HttpRequest req;
        req.url = fake.base() + path;
        return req;
    }
};

TEST_F(HttpEngineTest, ReplyCapAbortsWithOrWithoutAnnouncedLength) {
    struct Case { bool chunked; size_t cap; bool ok; };
    // The body is 5000 bytes: a cap of 5000 passes and 4999 fails, so the cap itself is still
    // allowed, chunked or not.
    const Case cases[] = {{false, 5000, true}, {true, 5000, true}, {false, 4999, false}, {true, 4999, false}};
    for (const Case& c : cases) {
        fake.respond = [&](const Seen&) {
            Reply r{200, std::string(5000, 'a')};
            r.chunked = c.chunked;
            return r;
        };
        auto req = get();
        req.maxReplyBytes = c.cap;
        auto out = Start(host, req);
        ASSERT_TRUE(RunUntil(*w, [&] { return out->done; }));
        SCOPED_TRACE(testing::Message() << "chunked " << c.chunked << " cap " << c.cap);
        EXPECT_EQ(out->r.transferOk, c.ok);
        EXPECT_EQ(out->r.truncated, !c.ok);
        if (c.ok) EXPECT_EQ(out->r.body.size(), 5000u);
        else EXPECT_FALSE(out->r.errorText.empty());
    }
}

TEST_F(HttpEngineTest, PostCarriesHeadersAndBody) {
    fake.respond = [](const Seen&) { return Reply{201, "made"}; };
    auto req = get("post/here");
    req.method = "POST";
    req.headers = {{"Content-Type", "text/plain"}};
    req.body = "hello";
    auto out = Start(host, req);
    ASSERT_TRUE(RunUntil(*w, [&] { return out->done; }));
    EXPECT_TRUE(out->r.transferOk);
    EXPECT_EQ(out->r.status, 201);
    EXPECT_EQ(out->r.body, "made");
    auto seen = fake.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/post/here");
    EXPECT_EQ(seen[0].body, "hello");
    EXPECT_EQ(seen[0].contentType, "text/plain");
}

TEST_F(HttpEngineTest, ShutdownEndsAHeldTransferAndALaterSendWorks) {
    // The third field makes the service hold the reply until release().
    fake.respond = [](const Seen&) { return Reply{200, "late", true}; };
    auto held = Start(host, get());  // no time-out
    ASSERT_TRUE(RunUntil(*w, [&] { return fake.holding() == 1; }));
    engine::HttpShutdown();
    // Shutdown has to resume the waiting coroutine with a failed result, not leave it suspended.
    ASSERT_TRUE(RunUntil(*w, [&] { return held->done; }));
    EXPECT_FALSE(held->r.transferOk);

    fake.release();
    fake.respond = [](const Seen&) { return Reply{200, "again"}; };
    auto later = Start(host, get());
    ASSERT_TRUE(RunUntil(*w, [&] { return later->done; }));
    EXPECT_EQ(later->r.body, "again");
}

TEST_F(HttpEngineTest, WorldTornDownMidTransferLeavesNothingBehind) {
    fake.respond = [](const Seen&) { return Reply{200, "late", true}; };
    auto out = Start(host, get());
    ASSERT_TRUE(RunUntil(*w, [&] { return fake.holding() == 1; }));
    w.world.reset();  // frees the sequence, the host and the main-thread queue
    fake.release();
    // With the world gone RunUntil has nothing to run, so this polls the transfer count against
    // the real clock.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine::HttpActiveTransfers() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(engine::HttpActiveTransfers(), 0u);
    // The coroutine was freed before it could finish; out is still readable because the test
    // shares its ownership.
    EXPECT_FALSE(out->done);
}

TEST(NetworkReachable, OverrideWinsUntilCleared) {
    engine::SetNetworkReachableOverride(false);
    EXPECT_FALSE(engine::NetworkReachable());
    engine::SetNetworkReachableOverride(true);
    EXPECT_TRUE(engine::NetworkReachable());
    // Clearing matters beyond this test, as the override would otherwise carry into later ones in
    // the same process.
    engine::SetNetworkReachableOverride(std::nullopt);
    (void)engine::NetworkReachable();  // the machine's own answer, whatever it is
}

}  // namespace
