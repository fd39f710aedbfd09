#pragma once
// A local leaderboard and time service for Fern Castle: one record per player, best
// value kept per score field, top lists per column, kept in a JSON file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lbserver {

inline constexpr const char* kDefaultToken = "Kq7vNw2ZpBx4MhT9cLrY6dFs1GjWe8UaQo";
inline constexpr size_t kMaxBodyBytes = 64 * 1024;
inline constexpr int kMaxLimit = 1000;
inline constexpr size_t kMaxNameBytes = 64;

struct Record {
    std::int32_t id = -1;
    std::string uname;
    std::int32_t best_score_survival = 0;
    std::int32_t best_score_hive = 0;
    std::int32_t score_level_mode = 0;
    std::int32_t level_level_mode = 0;

    /// The game's wire form, keys in its order.
    nlohmann::ordered_json toJson(std::int32_t position = -1) const;
    /// Reads a record sent by the game (keys in any order); throws std::runtime_error.
    static Record fromJson(const nlohmann::json& j);
};

/// The records and their file. Thread-safe.
class Store {
public:
    explicit Store(std::string path);
    ~Store();
    /// Reads the file; a missing file is an empty leaderboard. False (with `error`) when
    /// the file exists but cannot be read as a leaderboard.
    bool load(std::string& error);
    /// Merges a report into the player's record (a new player when id <= 0 or unknown id)
    /// and writes the file; nothing changes when the write fails.
    bool upsert(const Record& report, Record& result, std::string& error);
    /// {"list":[…], "my_index":[…]} for a column; false for an unknown column.
    bool top(const std::string& column, int limit, std::int32_t uid, nlohmann::ordered_json& out) const;
    std::vector<Record> all() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct Options {
    std::string host = "127.0.0.1";
    int port = 8642;  // 0 picks a free one
    std::string dataFile;
    std::string token = kDefaultToken;
};

/// The HTTP side. open() binds, run() serves until stop() (from any thread).
class Service {
public:
    explicit Service(Options options);
    ~Service();
    bool open(std::string& error);
    int port() const;
    void run();
    void stop();
    bool running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lbserver
