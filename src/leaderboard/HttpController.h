#pragma once
// The leaderboard and time service client. Each request is a sequence owned by the
// component that asked for it (the host): it is abandoned with its host, and otherwise
// ends by calling the callback on the main thread, in the frame loop.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "leaderboard/Datas.h"
#include "platform/GameObject.h"

namespace Puzzle::Game::Leaderboard {

class HttpController {
public:
    static constexpr int RESULT_OK = 200;
    static constexpr int RESULT_ERROR = 101;
    static constexpr const char* COLUMN_NAME_LEVEL = "level_level_mode";
    static constexpr const char* COLUMN_NAME_SURVIVAL = "best_score_survival";
    static constexpr const char* COLUMN_NAME_HIVE = "best_score_hive";

    /// The time service's reply.
    struct GetTimeOnlineModel {
        std::int32_t epoch_time = 0;  // seconds since 1970-01-01 00:00:00 UTC
        std::string human_date;

        /// Keys in any order; a key left out gives the value above; throws
        /// std::runtime_error on a wrong type.
        static GetTimeOnlineModel FromJson(const nlohmann::json& j);
    };

    /// A local date and time (what Epoch2Date yields).
    struct LocalDateTime {
        int year = 1970, month = 1, day = 1;  // month and day 1-based
        int hour = 0, minute = 0, second = 0, millisecond = 0;
        long utcOffsetSeconds = 0;            // of the local zone at that moment
    };

    /// The parsed record, or nullopt on failure.
    using PostCallback = std::function<void(std::optional<Datas>)>;
    /// The reply text unparsed, or nullopt on failure.
    using GetCallback = std::function<void(std::optional<std::string>)>;
    /// (RESULT_OK, model) or (RESULT_ERROR, nullopt).
    using TimeCallback = std::function<void(int, std::optional<GetTimeOnlineModel>)>;

    /// Service addresses from the deployment settings; URI_GET keeps {0} {1} {2}.
    static std::string URI_POST();
    static std::string URI_GET();
    static std::string TimeUri();

    /// 1970-01-01 00:00:00 UTC.
    static const std::chrono::sys_seconds Jan1st1970;

    /// Sends the record; a null callback drops the reply. Nothing is sent for a null or
    /// destroyed host.
    static engine::SequenceHandle postRequest(engine::Component* host, const Datas& data,
                                              PostCallback callback);
    static engine::SequenceHandle GetTopLevel(engine::Component* host, int uid, GetCallback callback,
                                              int limit);
    static engine::SequenceHandle GetTopSurvival(engine::Component* host, int uid, GetCallback callback,
                                                 int limit);
    static engine::SequenceHandle GetTopHive(engine::Component* host, int uid, GetCallback callback,
                                             int limit);
    static engine::SequenceHandle GetTimeOnline(engine::Component* host, TimeCallback callback);

    /// Seconds since the epoch as a date and time in the local time zone.
    static LocalDateTime Epoch2Date(double epoch);

    /// Requests sent since the previous call, oldest first, each
    /// {"method","path" (the token shown as "<token>"),"body"}. Main thread only.
    static std::vector<nlohmann::json> TakeSentRequests();

    /// Replaces the 60 s time-out of record and top-list requests (tests); nullopt restores it.
    static void OverrideTimeoutForTests(std::optional<double> seconds);

private:
    static engine::SequenceHandle GetTop(engine::Component* host, const char* column, int uid,
                                         GetCallback callback, int limit);
    static engine::Task _sendPostRequest(std::string uri, std::string postData, PostCallback callback);
    static engine::Task _sendGetRequest(std::string uri, GetCallback callback);
    static engine::Task GetInternetTime(TimeCallback callback);
};

}  // namespace Puzzle::Game::Leaderboard
