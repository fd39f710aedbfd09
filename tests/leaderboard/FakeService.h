#pragma once
// A scripted HTTP service on loopback for the leaderboard client tests, and helpers that
// drive a headless world until a reply has been handled.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/World.h"
#include "shell/DeploymentSettings.h"

namespace lbtest {

struct Seen {
    std::string method, path, body, contentType;
};

struct Reply {
    int status = 200;
    std::string body;
    bool hang = false;     // hold the reply until release() (or the service ends)
    bool chunked = false;  // send the body without a Content-Length
};

/// Runs frames until `done` holds or `seconds` of real time have passed. Frames are
/// simulated time, so a short real pause between them keeps the loop from spinning
/// while a worker thread does the transfer.
inline bool RunUntil(engine::World& w, const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        w.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Starts an httplib server on 127.0.0.1 with a free port; answers every GET and POST
/// through `respond`. A held reply waits at most 10 s, so a failing test cannot hang.
class FakeService {
public:
    std::function<Reply(const Seen&)> respond = [](const Seen&) { return Reply{}; };

    FakeService() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
        svr_.Get(".*", handler);
        svr_.Post(".*", handler);
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !svr_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeService() {
        release();
        svr_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    /// Lets every held reply go.
    void release() {
        std::lock_guard lock(mu_);
        released_ = true;
        cv_.notify_all();
    }
    std::vector<Seen> seen() {
        std::lock_guard lock(mu_);
        return seen_;
    }
    int answered() {
        std::lock_guard lock(mu_);
        return answered_;
    }
    int holding() {
        std::lock_guard lock(mu_);
        return holding_;
    }

private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        Seen s{req.method, req.path, req.body, req.get_header_value("Content-Type")};
        std::function<Reply(const Seen&)> fn;
        {
            std::lock_guard lock(mu_);
            seen_.push_back(s);
            fn = respond;
        }
        Reply r = fn(s);
        if (r.hang) {
            std::unique_lock lock(mu_);
            ++holding_;
            cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            --holding_;
        }
        res.status = r.status;
        if (r.chunked) {
            auto body = std::make_shared<std::string>(r.body);
            res.set_chunked_content_provider("application/json", [body](size_t offset, httplib::DataSink& sink) {
                if (offset < body->size()) {
                    size_t n = std::min<size_t>(4096, body->size() - offset);
                    sink.write(body->data() + offset, n);
                } else {
                    sink.done();
                }
                return true;
            });
        } else {
            res.set_content(r.body, "application/json");
        }
        std::lock_guard lock(mu_);
        ++answered_;
    }

    httplib::Server svr_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool released_ = false;
    int answered_ = 0;
    int holding_ = 0;
    std::vector<Seen> seen_;
};

/// Points both service addresses at `base` for the life of the object.
class ServiceAddress {
public:
    explicit ServiceAddress(const std::string& base) {
        auto& s = Puzzle::Game::Common::DeploymentSettings::Current();
        oldLb_ = s.leaderboardBaseUrl;
        oldTime_ = s.timeBaseUrl;
        s.leaderboardBaseUrl = base;
        s.timeBaseUrl = base;
    }
    ~ServiceAddress() {
        auto& s = Puzzle::Game::Common::DeploymentSettings::Current();
        s.leaderboardBaseUrl = oldLb_;
        s.timeBaseUrl = oldTime_;
    }

private:
    std::string oldLb_, oldTime_;
};

inline bool LogHas(engine::Log::Level level, const std::string& part) {
    for (const auto& l : engine::Log::recent())
        if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace lbtest
