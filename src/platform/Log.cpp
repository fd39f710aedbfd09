/*
 * Sends each line through write, which masks registered secrets, optionally echoes to stderr and
 * stores the text twice. The ring serves recent and keeps its lines, while the fresh list is
 * emptied by takeNew. One mutex guards all of this state.
 */
#include "platform/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::mutex mu;
    std::deque<Log::Line> ring;
    std::vector<Log::Line> fresh;
    std::vector<std::string> secrets;
    bool echo = true;
};
LogState& state() {
    // Built on first use, so logging also works during static initialization of other files.
    static LogState s;
    return s;
}
const char* prefix(Log::Level l) {
    switch (l) {
        case Log::Level::Warning: return "[warn] ";
        case Log::Level::Error: return "[error] ";
        default: return "[info] ";
    }
}
}  // namespace

void Log::info(const std::string& t) { write(Level::Info, t); }
void Log::warning(const std::string& t) { write(Level::Warning, t); }
void Log::error(const std::string& t) { write(Level::Error, t); }

void Log::write(Level level, const std::string& raw) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    std::string text = raw;
    // Masking comes before the echo and both buffers, so all get the same text. With "abc"
    // registered, "key abc" becomes "key <hidden>"; lines stored before addSecret keep their text.
    for (const auto& secret : s.secrets) {
        if (secret.empty()) continue;
        for (size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos))
            text.replace(pos, secret.size(), "<hidden>");
    }
    if (s.echo) std::fprintf(stderr, "%s%s\n", prefix(level), text.c_str());
    s.ring.push_back({level, text});
    if (s.ring.size() > 2000) s.ring.pop_front();
    s.fresh.push_back({level, text});
    // Without calls to takeNew, the oldest unread lines are dropped beyond 2000.
    if (s.fresh.size() > 2000) s.fresh.erase(s.fresh.begin());
}

std::vector<Log::Line> Log::takeNew() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    std::vector<Line> out;
    out.swap(s.fresh);
    return out;
}

std::vector<Log::Line> Log::recent() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    return {s.ring.begin(), s.ring.end()};
}

void Log::clear() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.ring.clear();
    s.fresh.clear();
}

void Log::setEcho(bool e) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.echo = e;
}

void Log::addSecret(const std::string& secret) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    if (!secret.empty()) s.secrets.push_back(secret);
}

}  // namespace engine
