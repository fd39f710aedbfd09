// Records built from the stored settings, their wire form, the readers and Epoch2Date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "leaderboard/Datas.h"
#include "leaderboard/HttpController.h"
#include "leaderboard/ListDatas.h"
#include "platform/Prefs.h"
#include "support/HeadlessWorld.h"

using Puzzle::Game::Leaderboard::Datas;
using Puzzle::Game::Leaderboard::HttpController;
using Puzzle::Game::Leaderboard::ListDatas;

namespace {

class DatasTest : public ::testing::Test {
protected:
    // gtest builds a new fixture, and with it a new world, for each test. The empty storage test
    // relies on finding no player settings left by another test.
    HeadlessWorld w;
    // The numbers all differ, so a value that lands in the wrong field shows up. Two stored keys
    // do not match their record fields: best_score_time_mode feeds best_score_survival, and
    // level_level feeds level_level_mode.
    void storePlayer() {
        PlayerPrefs::SetInt("use_id", 12);
        PlayerPrefs::SetString("use_name", "Ann");
        PlayerPrefs::SetInt("best_score_time_mode", 300);
        PlayerPrefs::SetInt("best_score_hive", 40);
        PlayerPrefs::SetInt("level_level", 7);
        PlayerPrefs::SetInt("best_score_level_mode", 999);  // never part of a record
    }
};

TEST_F(DatasTest, RecordsFromEmptyStorage) {
    // Compared as exact text, which also pins the key order and the absence of spaces. An unknown
    // player has id -1 and position -1, while the scores start at 0.
    const char* zeros = R"("best_score_survival":0,"best_score_hive":0,"score_level_mode":0,"level_level_mode":0,"position":-1})";
    EXPECT_EQ(Datas().ToJson(), std::string(R"({"id":-1,"uname":"Player",)") + zeros);
    EXPECT_EQ(Datas::Clone().ToJson(), std::string(R"({"id":-1,"uname":"Player",)") + zeros);
    EXPECT_EQ(Datas("Zed").ToJson(), std::string(R"({"id":-1,"uname":"Zed",)") + zeros);
}

// The three ways to build a record take different amounts from storage: the default one takes id,
// name and scores, Clone takes id and name, and the one with a name takes only the id.
TEST_F(DatasTest, RecordsFromStoredPlayer) {
    storePlayer();
    EXPECT_EQ(Datas().ToJson(),
              R"({"id":12,"uname":"Ann","best_score_survival":300,"best_score_hive":40,)"
              R"("score_level_mode":0,"level_level_mode":7,"position":-1})");
    EXPECT_EQ(Datas("New Name").ToJson(),
              R"({"id":12,"uname":"New Name","best_score_survival":0,"best_score_hive":0,)"
              R"("score_level_mode":0,"level_level_mode":0,"position":-1})");

    Datas won = Datas::Clone();
    // Clone leaves the scores at 0, so a caller fills in just the ones it wants to report.
    won.score_level_mode = 1500;
    won.level_level_mode = 8;
    EXPECT_EQ(won.ToJson(),
              R"({"id":12,"uname":"Ann","best_score_survival":0,"best_score_hive":0,)"
              R"("score_level_mode":1500,"level_level_mode":8,"position":-1})");
}

TEST_F(DatasTest, NamesAreEscapedAndRoundTrip) {
    Datas d = Datas::Blank();
    d.uname = "a\"b\\c\u00e9";
    EXPECT_NE(d.ToJson().find(R"("uname":"a\"b\\cé")"), std::string::npos) << d.ToJson();
    // Parse returns an optional, and an empty one never equals a record, so a failed parse fails
    // here too.
    EXPECT_EQ(Datas::Parse(d.ToJson()), d);
}

TEST(DatasReader, AcceptsAnyKeyOrderAndFillsMissingKeys) {
    auto d = Datas::Parse(R"({"position":3,"uname":"Bo","id":5,"level_level_mode":2})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id, 5);
    EXPECT_EQ(d->uname, "Bo");
    EXPECT_EQ(d->position, 3);
    EXPECT_EQ(d->level_level_mode, 2);
    EXPECT_EQ(d->best_score_survival, 0);

    // A null value counts as a missing key, so this record equals Blank, with -1 for id and
    // position.
    auto empty = Datas::Parse(R"({"uname":null})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, Datas::Blank());
    EXPECT_EQ(empty->id, -1);
    EXPECT_EQ(empty->position, -1);
}

TEST(DatasReader, RejectsWhatIsNotARecord) {
    const char* bad[] = {
        "",                          // no JSON at all
        "{\"id\":1",                 // cut short
        "[1,2]",                     // not an object
        R"({"id":"5"})",             // number as text
        R"({"id":1.5})",             // not an integer
        R"({"id":2147483648})",      // beyond 32 bits
        R"({"position":-2147483649})",
        R"({"uname":7})",
    };
    for (const char* text : bad) {
        // A fresh string for each text, so a message from an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(Datas::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Both ends of the 32-bit range are still accepted; the rejected texts above lie exactly one
    // beyond them.
    EXPECT_TRUE(Datas::Parse(R"({"id":2147483647,"position":-2147483648})"));
}

TEST(ListDatasReader, KeepsRankOrderAndOwnRecord) {
    auto l = ListDatas::Parse(
        R"({"my_index":[{"id":9,"position":57}],"list":[{"id":3,"position":1},{"id":4,"position":2}]})");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->list.size(), 2u);
    EXPECT_EQ(l->list[0].id, 3);
    EXPECT_EQ(l->list[1].position, 2);
    ASSERT_EQ(l->my_index.size(), 1u);
    EXPECT_EQ(l->my_index[0].position, 57);

    // A missing list reads as an empty one, but a list of the wrong type, or a single bad record
    // inside it, rejects the whole reply.
    EXPECT_TRUE(ListDatas::Parse("{}")->list.empty());
    EXPECT_FALSE(ListDatas::Parse(R"({"list":{}})"));
    EXPECT_FALSE(ListDatas::Parse(R"({"list":[{"id":"x"}]})"));
}

TEST(TimeModelReader, AnyKeyOrder) {
    auto m = HttpController::GetTimeOnlineModel::FromJson(
        nlohmann::json::parse(R"({"human_date":"then","epoch_time":86400})"));
    EXPECT_EQ(m.epoch_time, 86400);
    EXPECT_EQ(m.human_date, "then");
    // This reader reports a wrong type by throwing, where the record readers return an empty
    // optional.
    EXPECT_THROW(HttpController::GetTimeOnlineModel::FromJson(nlohmann::json::parse(R"({"epoch_time":"1"})")),
                 std::runtime_error);
}

// Switches the time zone of the whole process for one scope, so nothing else may depend on local
// time meanwhile.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied at once, because the pointer from getenv may no longer be valid after setenv.
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        // Makes the C library take up the new TZ value; not every local time function does this by
        // itself.
        tzset();
    }
    ~ZoneGuard() {
        // A variable that was not set before is removed again, since an empty TZ is not the same
        // as none.
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

TEST(Epoch2Date, EpochZeroInLocalTime) {
    struct Case { const char* tz; double epoch; int y, mo, d, h, mi, s, ms; long offset; };
    // POSIX zone strings count hours west of UTC, so EST5 is five hours behind, -18000 seconds,
    // and epoch 0 falls on 19:00 the evening before. Epoch -0.5 must round down to second -1 with
    // 500 ms left over, giving 23:59:59.500. The fractions .25 and .5 are exact in binary, so the
    // milliseconds can be compared exactly.
    const Case cases[] = {
        {"UTC0", 0, 1970, 1, 1, 0, 0, 0, 0, 0},
        {"EST5", 0, 1969, 12, 31, 19, 0, 0, 0, -5 * 3600},
        {"UTC0", 1709287200.25, 2024, 3, 1, 10, 0, 0, 250, 0},
        {"UTC0", -0.5, 1969, 12, 31, 23, 59, 59, 500, 0},
    };
    for (const Case& c : cases) {
        ZoneGuard zone(c.tz);
        auto t = HttpController::Epoch2Date(c.epoch);
        SCOPED_TRACE(testing::Message() << c.tz << " " << c.epoch);
        EXPECT_EQ(t.year, c.y);
        EXPECT_EQ(t.month, c.mo);
        EXPECT_EQ(t.day, c.d);
        EXPECT_EQ(t.hour, c.h);
        EXPECT_EQ(t.minute, c.mi);
        EXPECT_EQ(t.second, c.s);
        EXPECT_EQ(t.millisecond, c.ms);
        EXPECT_EQ(t.utcOffsetSeconds, c.offset);
    }
}

}  // namespace
