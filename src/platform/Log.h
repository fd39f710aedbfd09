#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// Engine log: every line goes to stderr (unless muted) and to an in-memory ring.
class Log {
public:
    enum class Level { Info, Warning, Error };
    struct Line { Level level; std::string text; };

    static void info(const std::string& text);
    static void warning(const std::string& text);
    static void error(const std::string& text);
    static void write(Level level, const std::string& text);

    /// Lines written since the previous call (thread-safe).
    static std::vector<Line> takeNew();
    /// The last lines kept in the ring (up to 2000).
    static std::vector<Line> recent();
    static void clear();
    static void setEcho(bool toStderr);
    /// Strings that must never reach the log (secrets); each is replaced by "<hidden>".
    static void addSecret(const std::string& secret);
};

}  // namespace engine

// The game's names for logging.
namespace Debug {
inline void Log(const std::string& t) { engine::Log::info(t); }
inline void LogWarning(const std::string& t) { engine::Log::warning(t); }
inline void LogError(const std::string& t) { engine::Log::error(t); }
}  // namespace Debug
