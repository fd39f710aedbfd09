// The SQLite settings store. Every write is its own committed transaction (WAL,
// synchronous=FULL), so a write that has returned survives a kill or a power cut; reads
// are served from a mirror of the table loaded at open.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/prefs/PrefsMap.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A value column without a declared type has no affinity, so SQLite keeps what we bind:
// an INTEGER for setInt and TEXT for setString, even for text that looks like a number.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kLoad = "SELECT key, value FROM prefs";

// Long enough to ride out another instance's write, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 1000;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

std::string describe(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return msg + " (code " + std::to_string(rc) + ")";
}

// Only these mean the bytes on disk are bad. Anything else (locked, I/O error, no
// permission, disk full) says nothing about the file, which must then be left alone.
bool meansBadFile(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

int bindText(sqlite3_stmt* st, int idx, const std::string& s) {
    return sqlite3_bind_text64(st, idx, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// A new directory entry is only durable once its directory has been synced.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool pathExists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};

/// Moves a bad settings file and its side files to the first free path + ".corrupt-<n>".
/// A stale WAL or journal left next to the fresh file would be replayed into it.
bool moveAside(const std::string& path, std::string& target, std::string& why) {
    for (int n = 1;; ++n) {
        std::string base = path + ".corrupt-" + std::to_string(n);
        bool taken = pathExists(base);
        for (const char* suffix : kSideSuffixes) taken = taken || pathExists(base + suffix);
        if (!taken) {
            target = base;
            break;
        }
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        why = "cannot rename it to '" + target + "': " + ec.message();
        return false;
    }
    for (const char* suffix : kSideSuffixes) {
        if (!pathExists(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            why = "cannot rename '" + path + suffix + "' to '" + target + suffix + "': " + ec.message();
            return false;
        }
    }
    syncDirectory(fs::path(path).parent_path());
    return true;
}

class SqlitePrefs;

struct OpenResult {
    enum class Status { Ok, BadFile, Failed } status = Status::Failed;
    std::string reason;
    std::unique_ptr<SqlitePrefs> store;
};

class SqlitePrefs final : public PrefsStore {
public:
    static OpenResult open(const std::string& path);

    bool hasKey(const std::string& key) const override { return mirror_.has(key); }
    int getInt(const std::string& key, int def) const override { return mirror_.getInt(key, def); }
    std::string getString(const std::string& key, const std::string& def) const override {
        return mirror_.getString(key, def);
    }
    std::vector<std::pair<std::string, PrefValue>> all() const override { return mirror_.all(); }

    void setInt(const std::string& key, int value) override {
        if (mirror_.holds(key, value)) return;  // already on disk: spare the fsync
        sqlite3_stmt* st = upsert_.get();
        int rc = bindText(st, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st, 2, value);
        if (run(st, rc, "store", &key)) mirror_.put(key, value);
    }

    void setString(const std::string& key, const std::string& value) override {
        if (mirror_.holds(key, value)) return;
        sqlite3_stmt* st = upsert_.get();
        int rc = bindText(st, 1, key);
        if (rc == SQLITE_OK) rc = bindText(st, 2, value);
        if (run(st, rc, "store", &key)) mirror_.put(key, value);
    }

    // Runs even for keys the mirror lacks: a row skipped at load must still go.
    void deleteKey(const std::string& key) override {
        sqlite3_stmt* st = delete_.get();
        if (run(st, bindText(st, 1, key), "delete", &key)) mirror_.erase(key);
    }

    void deleteAll() override {
        if (run(deleteAll_.get(), SQLITE_OK, "delete all settings", nullptr)) mirror_.clear();
    }

private:
    explicit SqlitePrefs(std::string path) : path_(std::move(path)) {}

    /// Steps a write whose binding gave `bindRc` to completion, in autocommit: one
    /// transaction. The mirror may follow only when this returns true.
    bool run(sqlite3_stmt* st, int bindRc, const char* verb, const std::string* key) {
        int rc = bindRc == SQLITE_OK ? sqlite3_step(st) : bindRc;
        std::string error = rc == SQLITE_DONE ? std::string() : describe(db_.get(), rc);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);  // the bindings point into the caller's strings
        if (rc == SQLITE_DONE) return true;
        std::string subject = key ? std::string(verb) + " setting '" + *key + "'" : std::string(verb);
        Log::error("Could not " + subject + " in '" + path_ + "': " + error);
        return false;
    }

    std::string path_;
    Db db_;  // declared before the statements so it is closed after they are finalised
    Stmt upsert_, delete_, deleteAll_;
    prefs_detail::PrefsMap mirror_;
};

OpenResult SqlitePrefs::open(const std::string& path) {
    using Status = OpenResult::Status;
    OpenResult result;
    auto fail = [&result](int rc, const std::string& step, sqlite3* db) {
        result.status = meansBadFile(rc) ? Status::BadFile : Status::Failed;
        result.reason = step + ": " + describe(db, rc);
        return std::move(result);
    };
    auto badFile = [&result](const std::string& reason) {
        result.status = Status::BadFile;
        result.reason = reason;
        return std::move(result);
    };

    std::unique_ptr<SqlitePrefs> self(new SqlitePrefs(path));
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    self->db_.reset(raw);
    if (rc != SQLITE_OK) return fail(rc, "open", raw);
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has proved good, closing must not checkpoint or delete its WAL: a
    // bad file goes aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto prepare = [db](const char* sql, Stmt& out) {
        sqlite3_stmt* st = nullptr;
        int prc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        out.reset(st);
        return prc;
    };
    auto exec = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };

    // Up to the journal mode nothing here writes (only SQLite's own crash recovery may),
    // so a bad file is still as it was found.
    {
        Stmt check;
        rc = prepare("PRAGMA quick_check", check);
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc, "integrity check", db);
        std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") {
            if (verdict.size() > 200) verdict = verdict.substr(0, 200) + "...";
            for (size_t nl = verdict.find('\n'); nl != std::string::npos; nl = verdict.find('\n', nl))
                verdict.replace(nl, 1, "; ");
            return badFile("integrity check: " + verdict);
        }
    }

    bool haveTable = false;
    {
        Stmt lookup;
        rc = prepare("SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", lookup);
        if (rc == SQLITE_OK) rc = sqlite3_step(lookup.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc, "schema", db);
        haveTable = rc == SQLITE_ROW;
    }

    Stmt load;
    auto prepareAll = [&] {
        int prc = prepare(kUpsert, self->upsert_);
        if (prc == SQLITE_OK) prc = prepare(kDelete, self->delete_);
        if (prc == SQLITE_OK) prc = prepare(kDeleteAll, self->deleteAll_);
        if (prc == SQLITE_OK) prc = prepare(kLoad, load);
        return prc;
    };
    // Something else called 'prefs' (other columns, a view, an index) is not ours to write into.
    if (haveTable && (rc = prepareAll()) != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_ERROR) return badFile(std::string("foreign 'prefs': ") + sqlite3_errmsg(db));
        return fail(rc, "prepare", db);
    }

    {
        Stmt mode;
        rc = prepare("PRAGMA journal_mode=WAL", mode);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return fail(rc, "journal_mode=WAL", db);
        // Some file systems cannot do WAL; the rollback journal with FULL sync is still durable.
        std::string journal = columnText(mode.get(), 0);
        if (journal != "wal")
            Log::warning("Settings file '" + path + "' runs in journal mode '" + journal + "', not WAL");
    }
    if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, "synchronous=FULL", db);
    if (!haveTable) {
        if ((rc = exec(kCreateTable)) != SQLITE_OK) return fail(rc, "create table", db);
        if ((rc = prepareAll()) != SQLITE_OK) return fail(rc, "prepare", db);
    }

    while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
        std::string key = columnText(load.get(), 0);
        switch (sqlite3_column_type(load.get(), 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(load.get(), 1);
                if (v >= INT_MIN && v <= INT_MAX) {
                    self->mirror_.put(key, static_cast<int>(v));
                    continue;
                }
                break;
            }
            case SQLITE_TEXT:
                self->mirror_.put(key, columnText(load.get(), 1));
                continue;
            default:
                break;
        }
        // Only another program could have written this; skip the row rather than guess.
        Log::warning("Settings file '" + path + "': ignoring setting '" + key + "' of an unsupported type");
    }
    if (rc != SQLITE_DONE) return fail(rc, "load", db);
    if (sqlite3_db_readonly(db, "main") == 1)
        Log::warning("Settings file '" + path + "' is read-only: changes will not be kept");

    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.status = Status::Ok;
    result.store = std::move(self);
    return result;
}

}  // namespace

std::unique_ptr<PrefsStore> openSqlitePrefs(const std::string& path) {
    if (path.empty()) {
        Log::error("Cannot open the settings file: no path given");
        return nullptr;
    }
    const fs::path parent = fs::path(path).parent_path();
    fs::path existing = parent;  // the nearest folder above the file that is already there
    while (!existing.empty() && !pathExists(existing.string())) existing = existing.parent_path();
    if (existing != parent) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            Log::error("Cannot create the folder of settings file '" + path + "': " + ec.message());
            return nullptr;
        }
    }
    // New entries, from the file up to the first folder that was already there, reach the
    // disk only when their folders are synced.
    auto syncNewEntries = [&] {
        for (fs::path dir = parent;; dir = dir.parent_path()) {
            syncDirectory(dir);
            if (dir == existing || dir.empty() || dir == dir.parent_path()) break;
        }
    };

    bool existed = pathExists(path);
    OpenResult first = SqlitePrefs::open(path);
    if (first.status == OpenResult::Status::Ok) {
        if (!existed) {
            syncNewEntries();
            Log::info("Created settings file '" + path + "'");
        }
        return std::move(first.store);
    }
    if (first.status == OpenResult::Status::Failed) {
        Log::error("Cannot open settings file '" + path + "': " + first.reason);
        return nullptr;
    }

    std::string target, why;
    if (!moveAside(path, target, why)) {
        Log::error("Settings file '" + path + "' is not a valid settings database (" + first.reason + ") and " +
                   why);
        return nullptr;
    }
    Log::error("Settings file '" + path + "' is not a valid settings database (" + first.reason +
               "); moved it to '" + target + "' and started a fresh one");

    OpenResult fresh = SqlitePrefs::open(path);
    if (fresh.status != OpenResult::Status::Ok) {
        Log::error("Cannot create a fresh settings file '" + path + "': " + fresh.reason);
        return nullptr;
    }
    syncNewEntries();
    return std::move(fresh.store);
}

}  // namespace engine
