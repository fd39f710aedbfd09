/*
 * Keeps players' best results and serves them as JSON over HTTP. A posted report goes through
 * Record::fromJson into Store::upsert, which merges it with the stored record, saves the whole
 * board if there is a data file, and returns the result for the reply; ranking requests read a
 * sorted copy through Store::top. A mutex in the store guards its records and id counter.
 * Service::open has to succeed before run, which blocks while serving until stop is called from
 * elsewhere.
 */
#include "LeaderboardService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace lbserver {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A missing or null key gives def, while a wrong type such as 1.5 or "12", or a value outside 32
// bits, throws. Callers turn the exception into a load error or a 400 reply.
std::int32_t ReadInt(const json& j, const char* key, std::int32_t def) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return def;
    if (!it->is_number_integer()) throw std::runtime_error(std::string(key) + " is not an integer");
    // Unsigned values are compared as such, because reading them as signed first could wrap:
    // 18446744073709551615 would become -1 and pass.
    if (it->is_number_unsigned() ? it->get<std::uint64_t>() > std::uint64_t(INT32_MAX)
                                 : (it->get<std::int64_t>() < INT32_MIN || it->get<std::int64_t>() > INT32_MAX))
        throw std::runtime_error(std::string(key) + " is out of range");
    return std::int32_t(it->get<std::int64_t>());
}

// Reads errno, so it has to run before any cleanup call such as close or unlink can change it.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// "data/top.json" gives "data", "top.json" gives "." and "/top.json" gives "/".
std::string DirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes next to the file, flushes to disk, then renames over it: a reader (or a crash)
// sees the old file or the new one, never half of one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    // The temporary file sits in the same directory because rename cannot cross file systems. Its
    // name is fixed, so two writers must not run at once; upsert ensures that by holding the
    // store's lock.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = ErrnoText("cannot create", tmp);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so done moves on by what was accepted. A call
        // interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (n <= 0) {
            error = ErrnoText("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // The flush has to come before the rename; the other way round, a crash could leave the final
    // name on contents that never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = ErrnoText("cannot flush", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = ErrnoText("cannot replace", path);
        ::unlink(tmp.c_str());
        return false;
    }
    std::string dir = DirOf(path);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory that cannot be opened is not an error, since the new file is already in place by
    // now.
    if (dfd >= 0) {
        ::fsync(dfd);  // makes the rename itself durable
        ::close(dfd);
    }
    return true;
}

// Tells whether a ranks before b. Level mode compares the level first and the score second, so
// level 5 with 10 points beats level 4 with 900. Any unknown column falls through to the hive
// score, which is why top() checks the name beforehand. Ids are unique, so the final comparison
// leaves no ties and the order is the same each time.
bool Better(const std::string& column, const Record& a, const Record& b) {
    if (column == "level_level_mode") {
        if (a.level_level_mode != b.level_level_mode) return a.level_level_mode > b.level_level_mode;
        if (a.score_level_mode != b.score_level_mode) return a.score_level_mode > b.score_level_mode;
    } else if (column == "best_score_survival") {
        if (a.best_score_survival != b.best_score_survival) return a.best_score_survival > b.best_score_survival;
    } else {
        if (a.best_score_hive != b.best_score_hive) return a.best_score_hive > b.best_score_hive;
    }
    return a.id < b.id;  // earlier players first among equals
}

}  // namespace

// ordered_json keeps the keys in the order they are added here, both in replies and in the data
// file.
ordered_json Record::toJson(std::int32_t position) const {
    ordered_json j;
    j["id"] = id;
    j["uname"] = uname;
    j["best_score_survival"] = best_score_survival;
    j["best_score_hive"] = best_score_hive;
    j["score_level_mode"] = score_level_mode;
    j["level_level_mode"] = level_level_mode;
    j["position"] = position;
    return j;
}

Record Record::fromJson(const json& j) {
    if (!j.is_object()) throw std::runtime_error("a record must be a JSON object");
    Record r;
    // Without an id the record gets -1, which upsert takes as a request for a new one and load
    // refuses.
    r.id = ReadInt(j, "id", -1);
    if (auto it = j.find("uname"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) throw std::runtime_error("uname is not a string");
        r.uname = it->get<std::string>();
        // The limit counts bytes, so a letter such as é uses two in UTF-8.
        if (r.uname.size() > kMaxNameBytes) throw std::runtime_error("uname is too long");
    }
    r.best_score_survival = ReadInt(j, "best_score_survival", 0);
    r.best_score_hive = ReadInt(j, "best_score_hive", 0);
    r.score_level_mode = ReadInt(j, "score_level_mode", 0);
    r.level_level_mode = ReadInt(j, "level_level_mode", 0);
    return r;
}

// ---- store ----

struct Store::Impl {
    // Empty means the board lives in memory only and nothing is written.
    std::string path;
    // Mutable so that the const readers top() and all() can lock it.
    mutable std::mutex mu;
    std::map<std::int32_t, Record> records;
    // The next id to hand out. It stays above every stored id, except at INT32_MAX, where it stops
    // and means that no ids are left.
    std::int32_t nextId = 1;

    // Takes the records and counter as arguments instead of reading the members, so upsert can
    // save a new state before making it current.
    std::string serialise(const std::map<std::int32_t, Record>& recs, std::int32_t next) const {
        ordered_json j;
        j["next_id"] = next;
        j["records"] = ordered_json::array();
        for (const auto& [id, r] : recs) {
            ordered_json rj = r.toJson();
            rj.erase("position");  // only meaningful in a top list
            j["records"].push_back(std::move(rj));
        }
        // Invalid UTF-8 is written as the replacement character; the default handler would throw.
        return j.dump(1, '\t', false, ordered_json::error_handler_t::replace) + "\n";
    }
};

Store::Store(std::string path) : impl_(std::make_unique<Impl>()) { impl_->path = std::move(path); }
Store::~Store() = default;

// Replaces whatever the store held. On failure it leaves an empty store and a reason in error.
bool Store::load(std::string& error) {
    std::lock_guard lock(impl_->mu);
    impl_->records.clear();
    impl_->nextId = 1;
    if (impl_->path.empty()) return true;  // kept in memory only
    std::ifstream in(impl_->path, std::ios::binary);
    if (!in) {
        // A missing file is an empty board, as on a first start; the first successful upsert
        // creates it.
        if (errno == ENOENT) return true;
        error = ErrnoText("cannot read", impl_->path);
        return false;
    }
    try {
        json j = json::parse(in);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        std::int32_t maxId = 0;
        for (const auto& rj : j.value("records", json::array())) {
            Record r = Record::fromJson(rj);
            if (r.id <= 0) throw std::runtime_error("a record without a valid id");
            // emplace does not overwrite, so a false second means the id was already loaded.
            if (!impl_->records.emplace(r.id, r).second)
                throw std::runtime_error("id " + std::to_string(r.id) + " appears twice");
            maxId = std::max(maxId, r.id);
        }
        std::int32_t next = ReadInt(j, "next_id", 1);
        // Checked before the addition below, which would overflow at INT32_MAX.
        if (maxId == INT32_MAX) throw std::runtime_error("no ids left");
        // Takes the larger value so that a stale counter cannot reissue an id: next_id 3 with
        // highest id 7 gives 8, while next_id 10 stays 10.
        impl_->nextId = std::max(next, std::int32_t(maxId + 1));
    } catch (const std::exception& e) {
        // Drops the records read before the error. nextId is still 1, as it is assigned last in
        // the try block.
        impl_->records.clear();
        error = impl_->path + " is not a leaderboard file: " + e.what();
        return false;
    }
    return true;
}

bool Store::upsert(const Record& report, Record& result, std::string& error) {
    std::lock_guard lock(impl_->mu);
    // All changes go to a copy, which replaces the live map only after the save. A failed write
    // therefore leaves the board in memory as it was, at the cost of copying it for each report.
    auto records = impl_->records;
    std::int32_t next = impl_->nextId;
    std::int32_t id = report.id;
    if (id <= 0) {
        // INT32_MAX itself is not handed out, because next++ would overflow.
        if (next == INT32_MAX) {
            error = "no ids left";
            return false;
        }
        id = next++;
    } else if (id >= next) {
        // A client may bring an id this store has not issued; the counter then jumps past it. With
        // next at 5, a report for id 9 moves it to 10.
        next = id == INT32_MAX ? INT32_MAX : id + 1;
    }
    // Inserts a blank record only if the id is absent; otherwise it yields the stored one to merge
    // into.
    auto [it, fresh] = records.try_emplace(id);
    Record& r = it->second;
    if (fresh) {
        r.id = id;
        r.uname = "Player";
    }
    // An empty name means no change, so a report can omit it without erasing the old one.
    if (!report.uname.empty()) r.uname = report.uname;
    // Results can only rise: a stored 1200 survives a report of 900.
    r.best_score_survival = std::max(r.best_score_survival, report.best_score_survival);
    r.best_score_hive = std::max(r.best_score_hive, report.best_score_hive);
    r.score_level_mode = std::max(r.score_level_mode, report.score_level_mode);
    r.level_level_mode = std::max(r.level_level_mode, report.level_level_mode);
    // Filled in before the save, so it counts only when upsert returns true.
    result = r;
    // Runs under the lock, so reports are written one after another and other store calls wait for
    // the disk.
    if (!impl_->path.empty() && !WriteAtomically(impl_->path, impl_->serialise(records, next), error))
        return false;
    impl_->records = std::move(records);
    impl_->nextId = next;
    return true;
}

bool Store::top(const std::string& column, int limit, std::int32_t uid, ordered_json& out) const {
    if (column != "level_level_mode" && column != "best_score_survival" && column != "best_score_hive")
        return false;
    std::vector<Record> ranked;
    {
        // The lock covers only the copying; sorting and building the JSON work on ranked without
        // holding up reports.
        std::lock_guard lock(impl_->mu);
        ranked.reserve(impl_->records.size());
        for (const auto& [id, r] : impl_->records) ranked.push_back(r);
    }
    std::sort(ranked.begin(), ranked.end(),
              [&](const Record& a, const Record& b) { return Better(column, a, b); });
    out = ordered_json::object();
    out["list"] = ordered_json::array();
    out["my_index"] = ordered_json::array();
    // Goes on past the limit to find the asking player. With limit 10 and the player in 37th
    // place, list has ten rows and my_index has one with position 37. An unknown uid leaves
    // my_index empty.
    for (size_t i = 0; i < ranked.size(); ++i) {
        auto position = std::int32_t(i + 1);
        if (int(i) < limit) out["list"].push_back(ranked[i].toJson(position));
        if (ranked[i].id == uid) out["my_index"].push_back(ranked[i].toJson(position));
    }
    return true;
}

// Returns copies in ascending id order, the order of the map.
std::vector<Record> Store::all() const {
    std::lock_guard lock(impl_->mu);
    std::vector<Record> v;
    for (const auto& [id, r] : impl_->records) v.push_back(r);
    return v;
}

// ---- service ----

struct Service::Impl {
    Options opt;
    // Has to stay below opt: members are built in declaration order, and the constructor passes
    // opt.dataFile to the store.
    Store store;
    httplib::Server svr;
    // The port actually bound, set by open(); it stays 0 until then.
    int port = 0;
    // Set by stop() and not cleared again, so a stopped service will not listen a second time.
    std::atomic<bool> stopRequested{false};
    // True while run() is executing, which tells stop() whether there is a server to wait for.
    std::atomic<bool> inRun{false};

    explicit Impl(Options o) : opt(std::move(o)), store(opt.dataFile) {}

    static void Send(httplib::Response& res, int status, const std::string& body) {
        res.status = status;
        res.set_content(body, "application/json");
    }
    static void Fail(httplib::Response& res, int status, const std::string& why) {
        Send(res, status, json{{"error", why}}.dump());
    }

    void routes() {
        svr.set_payload_max_length(kMaxBodyBytes);
        // Anything not routed, a wrong token included, is simply not there.
        svr.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.status == 404) Fail(res, 404, "not found");
            else if (res.status == 413) Fail(res, 413, "body larger than 65536 bytes");
        });
        // The reply is kept general, without the exception's own text.
        svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            Fail(res, 500, "internal error");
        });

        // The pattern admits only letters and digits as the token, so a configured token with
        // other characters could not match.
        svr.Post(R"(/index.php/OrbitHarbour/fern_castle_login/([A-Za-z0-9]+))",
                 [this](const httplib::Request& req, httplib::Response& res) {
                     if (req.matches[1] != opt.token) return Fail(res, 404, "not found");
                     if (req.body.size() > kMaxBodyBytes) return Fail(res, 413, "body too large");
                     Record report;
                     try {
                         // Broken JSON and bad fields both throw, and both end as a 400 carrying
                         // the exception's text.
                         report = Record::fromJson(json::parse(req.body));
                     } catch (const std::exception& e) {
                         return Fail(res, 400, e.what());
                     }
                     Record saved;
                     std::string error;
                     if (!store.upsert(report, saved, error)) {
                         // The detailed reason can contain file paths, so it goes to the server's
                         // log and the client gets a general message.
                         std::fprintf(stderr, "fc-leaderboard-server: %s\n", error.c_str());
                         return Fail(res, 500, "could not save");
                     }
                     // Returns the merged record, which is how a new player learns the id they
                     // were given.
                     Send(res, 200, saved.toJson().dump());
                 });

        // The groups are column, limit, uid and token. Ten digits fit into long long, so stoll
        // cannot overflow, but 9999999999 is still too big for 32 bits and needs the checks below.
        svr.Get(R"(/index.php/OrbitHarbour/fern_castle_get_top/(\w+)/(-?\d{1,10})/(-?\d{1,10})/([A-Za-z0-9]+))",
                [this](const httplib::Request& req, httplib::Response& res) {
                    if (req.matches[4] != opt.token) return Fail(res, 404, "not found");
                    long long limit = std::stoll(req.matches[2]);
                    long long uid = std::stoll(req.matches[3]);
                    if (limit < 0) return Fail(res, 400, "negative limit");
                    if (uid < INT32_MIN || uid > INT32_MAX) return Fail(res, 400, "uid out of range");
                    ordered_json out;
                    // The cap is applied before narrowing to int, so a limit of 9999999999 becomes
                    // kMaxLimit instead of wrapping.
                    if (!store.top(req.matches[1], int(std::min<long long>(limit, kMaxLimit)), std::int32_t(uid), out))
                        return Fail(res, 404, "no such column");
                    Send(res, 200, out.dump());
                });

        svr.Get(R"(/zeb_play/index.php/TopPlayer/GetTimeOnline/([A-Za-z0-9]+))",
                [this](const httplib::Request& req, httplib::Response& res) {
                    if (req.matches[1] != opt.token) return Fail(res, 404, "not found");
                    std::time_t now = std::time(nullptr);
                    std::tm utc{};
                    // Fills a local tm, whereas gmtime shares one static buffer that requests on
                    // other threads could overwrite.
                    gmtime_r(&now, &utc);
                    char date[64];
                    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
                    ordered_json out;
                    // The clock is held at INT32_MAX instead of wrapping to a negative number.
                    out["epoch_time"] = std::int32_t(std::min<std::time_t>(now, INT32_MAX));
                    out["human_date"] = date;
                    Send(res, 200, out.dump());
                });
    }
};

Service::Service(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Service::~Service() {
    stop();
}

// Stops at the first step that fails, with the reason in error. The data is loaded and the routes
// are set before the port is bound.
bool Service::open(std::string& error) {
    if (!impl_->store.load(error)) return false;
    // Refuse at start rather than at the first record when the file cannot be written.
    const std::string& path = impl_->opt.dataFile;
    if (!path.empty()) {
        std::string dir = DirOf(path);
        // The directory is tested, not the file, because saving creates a temporary file there and
        // renames it into place.
        if (::access(dir.c_str(), W_OK) != 0) {
            error = ErrnoText("cannot write into", dir);
            return false;
        }
    }
    impl_->routes();
    // Port 0 lets the system pick a free port, which callers then read from port().
    if (impl_->opt.port == 0) {
        impl_->port = impl_->svr.bind_to_any_port(impl_->opt.host);
        if (impl_->port <= 0) {
            error = "cannot listen on " + impl_->opt.host;
            return false;
        }
    } else {
        if (!impl_->svr.bind_to_port(impl_->opt.host, impl_->opt.port)) {
            error = "cannot listen on " + impl_->opt.host + ":" + std::to_string(impl_->opt.port);
            return false;
        }
        impl_->port = impl_->opt.port;
    }
    return true;
}

int Service::port() const { return impl_->port; }

void Service::run() {
    // Raised before stopRequested is read, while stop() writes stopRequested before reading inRun.
    // Whatever the timing, at least one side sees the other: either run() skips listening or
    // stop() waits for the server. Swapping either pair could lose a stop request.
    impl_->inRun = true;
    if (!impl_->stopRequested) impl_->svr.listen_after_bind();
    impl_->inRun = false;
}

// Does nothing more than set the flag if run() is not active. Once the server has been told to
// stop, it returns without waiting for run() to finish.
void Service::stop() {
    impl_->stopRequested = true;
    // The server ignores stop() until it is running, so wait for that (or for run to end).
    while (impl_->inRun) {
        if (impl_->svr.is_running()) {
            impl_->svr.stop();
            return;
        }
        // Covers the short gap between run() raising inRun and the server reporting that it is
        // running.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Service::running() const { return impl_->svr.is_running(); }

}  // namespace lbserver
