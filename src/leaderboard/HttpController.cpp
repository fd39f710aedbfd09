/*
 * Sends the record, top-list and time requests as coroutines owned by a host component. A public
 * call builds the address and passes the coroutine to Start, which refuses a null or destroyed
 * host. The coroutine notes the request in g_sent, awaits HttpSend and lets Classify sort the
 * reply before any callback is run. g_sent and the time-out override are shared by the requests
 * and have no lock, so they belong to one thread. Request addresses go through RedactedPath before
 * they are recorded or logged.
 */
#include "leaderboard/HttpController.h"

#include <cmath>
#include <ctime>
#include <deque>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/http/Http.h"
#include "shell/DeploymentSettings.h"

namespace Puzzle::Game::Leaderboard {

using Puzzle::Game::Common::DeploymentSettings;

const std::chrono::sys_seconds HttpController::Jan1st1970{
    std::chrono::sys_days{std::chrono::year{1970} / 1 / 1}};

namespace {

constexpr double kRequestTimeout = 60;
// Keeps the log bounded when nobody collects it: the 257th entry pushes out the oldest.
constexpr size_t kSentLogCap = 256;

// Read while a request is being set up, so a change does not reach requests already under way.
std::optional<double> g_timeoutOverride;
std::deque<nlohmann::json> g_sent;

double RequestTimeout() { return g_timeoutOverride.value_or(kRequestTimeout); }

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so the loop below would not end.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains the search text
    // is not replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

// The URL's path (and query) with the token shown as "<token>": safe for logs.
std::string RedactedPath(const std::string& url) {
    size_t start = 0;
    if (size_t scheme = url.find("://"); scheme != std::string::npos) {
        // Starts 3 characters on to step over "://", whose own slashes would otherwise be taken
        // for the start of the path. An address with only a host gives "/".
        start = url.find('/', scheme + 3);
        if (start == std::string::npos) return "/";
    }
    std::string path = url.substr(start);
    ReplaceAll(path, DeploymentSettings::Current().accessToken, "<token>");
    return path;
}

void RecordSent(const std::string& method, const std::string& url, const std::string& body) {
    g_sent.push_back({{"method", method}, {"path", RedactedPath(url)}, {"body", body}});
    if (g_sent.size() > kSentLogCap) g_sent.pop_front();
}

enum class Outcome { Success, TransferFailed, OtherStatus };

// Transfer failure or HTTP error status first, then exactly 200, then anything else.
Outcome Classify(const engine::HttpResponse& r) {
    // So 404 and 503 are TransferFailed although a reply arrived, 200 is Success, and 204 or 302
    // is OtherStatus.
    if (!r.transferOk || (r.status >= 400 && r.status < 600)) return Outcome::TransferFailed;
    if (r.status == 200) return Outcome::Success;
    return Outcome::OtherStatus;
}

std::string TransferError(const engine::HttpResponse& r) {
    if (!r.transferOk) return r.errorText;
    return "HTTP error " + std::to_string(r.status);
}

// For log lines about requests that did not succeed: a 404 reads "HTTP error 404", a 204 reads
// "status 204", and a broken transfer gives its own error text.
std::string FailureText(const engine::HttpResponse& r) {
    if (Classify(r) == Outcome::TransferFailed) return TransferError(r);
    return "status " + std::to_string(r.status);
}

// A refused request returns an empty handle and its coroutine is dropped, so the caller must not
// count on the callback in that case.
engine::SequenceHandle Start(engine::Component* host, engine::Task task, const char* name) {
    if (!host || host->isDestroyed()) {
        engine::Log::warning(std::string("leaderboard: ") + name + " without a live host; nothing sent");
        return {};
    }
    return host->startCoroutine(std::move(task), name);
}

}  // namespace

HttpController::GetTimeOnlineModel HttpController::GetTimeOnlineModel::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::runtime_error("a time reply must be a JSON object");
    GetTimeOnlineModel m;
    if (auto it = j.find("epoch_time"); it != j.end() && !it->is_null()) {
        if (!it->is_number_integer()) throw std::runtime_error("\"epoch_time\" is not an integer");
        auto v = it->get<std::int64_t>();
        // The signed copy v is unreliable for unsigned values above the 64-bit signed range, so
        // those are tested in unsigned form. 2147483647 is still accepted, 2147483648 is not.
        if (it->is_number_unsigned() ? it->get<std::uint64_t>() > uint64_t(INT32_MAX)
                                     : (v < INT32_MIN || v > INT32_MAX))
            throw std::runtime_error("\"epoch_time\" is out of range");
        m.epoch_time = std::int32_t(v);
    }
    if (auto it = j.find("human_date"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) throw std::runtime_error("\"human_date\" is not a string");
        m.human_date = it->get<std::string>();
    }
    return m;
}

std::string HttpController::URI_POST() {
    const auto& s = DeploymentSettings::Current();
    return s.leaderboardBaseUrl + "index.php/OrbitHarbour/fern_castle_login/" + s.accessToken;
}

// The three placeholders are filled in by GetTop and must stay in step with the replacements
// there.
std::string HttpController::URI_GET() {
    const auto& s = DeploymentSettings::Current();
    return s.leaderboardBaseUrl + "index.php/OrbitHarbour/fern_castle_get_top/{0}/{1}/{2}/" + s.accessToken;
}

std::string HttpController::TimeUri() {
    const auto& s = DeploymentSettings::Current();
    return s.timeBaseUrl + "zeb_play/index.php/TopPlayer/GetTimeOnline/" + s.accessToken;
}

engine::SequenceHandle HttpController::postRequest(engine::Component* host, const Datas& data,
                                                   PostCallback callback) {
    // The record becomes text before the coroutine is created, so the caller's data need not
    // outlive this call.
    return Start(host, _sendPostRequest(URI_POST(), data.ToJson(), std::move(callback)),
                 "HttpController.postRequest");
}

engine::SequenceHandle HttpController::GetTop(engine::Component* host, const char* column, int uid,
                                              GetCallback callback, int limit) {
    // The address takes the limit before the user id, the reverse of the parameter order here:
    // column best_score_hive, uid 7 and limit 10 end in best_score_hive/10/7/ and the token.
    std::string uri = URI_GET();
    ReplaceAll(uri, "{0}", column);
    ReplaceAll(uri, "{1}", std::to_string(limit));
    ReplaceAll(uri, "{2}", std::to_string(uid));
    return Start(host, _sendGetRequest(std::move(uri), std::move(callback)), "HttpController.GetTop");
}

engine::SequenceHandle HttpController::GetTopLevel(engine::Component* host, int uid, GetCallback callback,
                                                   int limit) {
    return GetTop(host, COLUMN_NAME_LEVEL, uid, std::move(callback), limit);
}

engine::SequenceHandle HttpController::GetTopSurvival(engine::Component* host, int uid,
                                                      GetCallback callback, int limit) {
    return GetTop(host, COLUMN_NAME_SURVIVAL, uid, std::move(callback), limit);
}

engine::SequenceHandle HttpController::GetTopHive(engine::Component* host, int uid, GetCallback callback,
                                                  int limit) {
    return GetTop(host, COLUMN_NAME_HIVE, uid, std::move(callback), limit);
}

engine::SequenceHandle HttpController::GetTimeOnline(engine::Component* host, TimeCallback callback) {
    return Start(host, GetInternetTime(std::move(callback)), "HttpController.GetTimeOnline");
}

// The parameters are taken by value so that they live in the coroutine's frame; references could
// dangle once it is suspended and the caller has returned.
engine::Task HttpController::_sendPostRequest(std::string uri, std::string postData, PostCallback callback) {
    engine::HttpRequest req;
    req.method = "POST";
    req.url = uri;
    req.headers = {{"Content-Type", "application/json"}};
    req.body = postData;
    req.timeoutSeconds = RequestTimeout();
    RecordSent("POST", uri, postData);

    // HttpSend fills this through a pointer, so it has to stay in the frame until the await is
    // over.
    engine::HttpResponse r;
    engine::Task send = engine::HttpSend(std::move(req), &r);  // named: see HttpSend
    co_await send;

    std::optional<Datas> result;
    if (Classify(r) == Outcome::Success) {
        std::string error;
        result = Datas::Parse(r.body, &error);
        if (!result) {
            engine::Log::error("leaderboard: reply to POST " + RedactedPath(uri) + " is not a record: " + error);
            co_return;
        }
    } else {
        engine::Log::warning("leaderboard: POST " + RedactedPath(uri) + " failed: " + FailureText(r));
    }
    if (callback) callback(std::move(result));
}

engine::Task HttpController::_sendGetRequest(std::string uri, GetCallback callback) {
    engine::HttpRequest req;
    req.method = "GET";
    req.url = uri;
    req.timeoutSeconds = RequestTimeout();
    RecordSent("GET", uri, "");

    engine::HttpResponse r;
    engine::Task send = engine::HttpSend(std::move(req), &r);  // named: see HttpSend
    co_await send;

    // A 200 reply with an empty body still yields a string, which callers can tell apart from the
    // nullopt of a failure.
    std::optional<std::string> result;
    if (Classify(r) == Outcome::Success) result = std::move(r.body);
    else engine::Log::warning("leaderboard: GET " + RedactedPath(uri) + " failed: " + FailureText(r));
    if (callback) callback(std::move(result));
}

// Sets no time-out of its own, so the request keeps the default of HttpRequest and
// OverrideTimeoutForTests has no effect on it.
engine::Task HttpController::GetInternetTime(TimeCallback callback) {
    engine::HttpRequest req;
    req.method = "GET";
    req.url = TimeUri();
    RecordSent("GET", req.url, "");
    // Taken now because req is moved into HttpSend below and its url cannot be relied on
    // afterwards.
    std::string path = RedactedPath(req.url);

    engine::HttpResponse r;
    engine::Task send = engine::HttpSend(std::move(req), &r);  // named: see HttpSend
    co_await send;

    switch (Classify(r)) {
        case Outcome::Success: {
            GetTimeOnlineModel model;
            try {
                model = GetTimeOnlineModel::FromJson(nlohmann::json::parse(r.body));
            } catch (const std::exception& e) {
                engine::Log::error("time: reply to GET " + path + " is not a time: " + e.what());
                co_return;
            }
            if (callback) callback(RESULT_OK, model);
            co_return;
        }
        case Outcome::TransferFailed:
            engine::Log::error(TransferError(r));
            break;
        case Outcome::OtherStatus:
            engine::Log::error(std::to_string(r.status) + " : " + r.body);
            break;
    }
    // Reached by both kinds of failure; the success case has returned by then.
    if (callback) callback(RESULT_ERROR, std::nullopt);
}

HttpController::LocalDateTime HttpController::Epoch2Date(double epoch) {
    using namespace std::chrono;
    // Beyond a few thousand years (or NaN) there is no date to show; keep time_t sane.
    if (!std::isfinite(epoch)) epoch = 0;
    // 1e11 seconds is about 3,170 years, so the result stays within that distance of 1970. The
    // finite test has to come first, because fmin and fmax would turn a NaN into one of the
    // limits.
    epoch = std::fmax(-1e11, std::fmin(1e11, epoch));
    // Rounds to milliseconds before the seconds are split off, so 1.9996 becomes second 2 with 0
    // ms, not second 1 with 1000 ms.
    auto at = Jan1st1970 + round<milliseconds>(duration<double>(epoch));
    // floor rather than a cast keeps the millisecond part between 0 and 999 before 1970 too: -0.25
    // gives second -1 and 750 ms.
    auto secs = floor<seconds>(at);
    std::time_t t = system_clock::to_time_t(secs);
    std::tm tm{};
    // Writes into our own tm, whereas plain localtime would return a buffer shared by the whole
    // process.
    localtime_r(&t, &tm);
    LocalDateTime d;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.millisecond = int((at - secs).count());
    d.utcOffsetSeconds = tm.tm_gmtoff;
    return d;
}

// Hands the entries over and empties the log, so a request is reported once. If more than
// kSentLogCap were sent since the last call, the oldest of them are gone.
std::vector<nlohmann::json> HttpController::TakeSentRequests() {
    std::vector<nlohmann::json> out(std::make_move_iterator(g_sent.begin()),
                                    std::make_move_iterator(g_sent.end()));
    g_sent.clear();
    return out;
}

void HttpController::OverrideTimeoutForTests(std::optional<double> seconds) { g_timeoutOverride = seconds; }

}  // namespace Puzzle::Game::Leaderboard
