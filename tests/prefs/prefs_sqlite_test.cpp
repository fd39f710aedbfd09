// The SQLite settings file: failed writes, files that are not settings databases,
// folders and the default location.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <optional>

#include "PrefsTestSupport.h"
#include "platform/Prefs.h"

using engine::Log;
using engine::openSqlitePrefs;
using prefs_test::errorLinesMentioning;
using prefs_test::exists;
using prefs_test::holdsBytes;
using prefs_test::readBytes;
using prefs_test::TempDir;
using prefs_test::writeBytes;

namespace {

/// A second, plain connection to the same file, for fixtures the store must cope with.
class RawDb {
public:
    // The create flag lets a test use this class to make a fixture file from nothing as well as to
    // look into one the store wrote. A failed open is recorded without stopping the test.
    explicit RawDb(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
    }
    // Tests put this object in its own block where the connection has to be gone before the store
    // opens the file again.
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs all the statements in the string, separated by semicolons. SQLite allocates the message
    // only on failure and leaves the pointer null otherwise, which sqlite3_free accepts.
    void exec(const std::string& sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
        sqlite3_free(err);
    }
    /// The first column of the first row, as text.
    std::string scalar(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        // Stays in place both when the statement cannot be prepared and when it yields no row, so
        // neither can pass for a real value.
        std::string out = "<error>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            // The text belongs to the statement and dies with sqlite3_finalize, so it is copied
            // into the string first. An SQL NULL comes back as a null pointer and gets its own
            // marker.
            out = t ? reinterpret_cast<const char*>(t) : "<null>";
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

class SqlitePrefsTest : public ::testing::Test {
protected:
    // Tests count matching log lines exactly, so lines left by an earlier test would break the
    // counts.
    void SetUp() override { Log::clear(); }
    // Must stay declared before path, whose initialiser calls it; members are initialised in
    // declaration order.
    TempDir dir;
    std::string path = dir.file("settings.db");
};

TEST_F(SqlitePrefsTest, FileIsInWalMode) {
    auto store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    store->setInt("a", 1);
    // Opened while the store still holds the file: a second connection must already see the
    // committed row. Asking for typeof as well proves that the number is stored as an integer and
    // not as text.
    RawDb raw(path);
    EXPECT_EQ(raw.scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.scalar("SELECT typeof(value) || ':' || value FROM prefs WHERE key = 'a'"), "integer:1");
}

TEST_F(SqlitePrefsTest, FailedWritesAreLoggedAndChangeNothing) {
    auto store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    store->setInt("locked", 1);
    store->setString("free", "a");
    {
        // Another program makes every change to the row "locked" fail.
        RawDb raw(path);
        // Both INSERT and UPDATE are refused, so the test does not depend on which of them the
        // store uses to overwrite a row. A DELETE trigger can only refer to the old row; the other
        // two test the new one.
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            std::string row = std::string(event) == "DELETE" ? "old" : "new";
            raw.exec(std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event + " ON prefs WHEN " + row +
                     ".key = 'locked' BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
        }
    }
    store->setInt("locked", 2);
    store->setString("locked", "text");
    store->deleteKey("locked");
    store->deleteAll();  // one statement: the refused row takes the whole delete down
    EXPECT_EQ(store->getInt("locked", -1), 1);
    EXPECT_EQ(store->getString("free"), "a");
    // Four calls were refused, one line each. Only three of those lines can name the key, because
    // deleteAll has none to name.
    EXPECT_EQ(errorLinesMentioning("refused by test"), 4);
    EXPECT_EQ(errorLinesMentioning("'locked'"), 3);

    store->setString("free", "b");  // other keys still write
    // Closing and reopening makes the last check read what reached the file, not just what the
    // first store object reports.
    store.reset();
    store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    // The comparison is ordered, so it also pins all() to return "free" before "locked", and
    // "locked" to be still the integer 1.
    EXPECT_EQ(store->all(), (std::vector<std::pair<std::string, engine::PrefValue>>{{"free", std::string("b")},
                                                                                      {"locked", 1}}));
}

TEST_F(SqlitePrefsTest, ExtendsADatabaseWithoutItsTable) {
    {
        RawDb raw(path);
        // A valid database that merely lacks the prefs table. It has to be extended in place;
        // moving it aside would lose the other table.
        raw.exec("CREATE TABLE other (x); INSERT INTO other VALUES ('kept')");
    }
    auto store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    store->setInt("a", 1);
    store.reset();
    EXPECT_FALSE(exists(path + ".corrupt-1"));
    EXPECT_EQ(openSqlitePrefs(path)->getInt("a"), 1);
    RawDb raw(path);
    EXPECT_EQ(raw.scalar("SELECT x FROM other"), "kept");
}

TEST_F(SqlitePrefsTest, RowsOfOtherTypesAreSkippedButCanBeReplaced) {
    {
        auto store = openSqlitePrefs(path);
        ASSERT_TRUE(store);
        store->setInt("ok", 1);
    }
    {
        RawDb raw(path);
        // 1099511627776 is 2 to the power of 40, too large for a 32-bit int, so it must be skipped
        // rather than cut down to some other number. The other two rows are of kinds the store
        // does not hand out.
        raw.exec("INSERT INTO prefs VALUES ('real', 1.5), ('huge', 1099511627776), ('blob', x'00ff')");
    }
    auto store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->all().size(), 1u);
    EXPECT_FALSE(store->hasKey("huge"));
    EXPECT_EQ(store->getInt("huge", 7), 7);
    // A skipped row still occupies its key, so setting it has to replace the row and deleting it
    // has to remove it, although hasKey reports nothing there.
    store->setInt("huge", 2);
    store->deleteKey("blob");
    store.reset();
    RawDb raw(path);
    // Sorted by key: "huge" now holds 2, "blob" is gone, and "real" was never touched, so it keeps
    // its 1.5.
    EXPECT_EQ(raw.scalar("SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM prefs ORDER BY key)"),
              "huge=2,ok=1,real=1.5");
}

// Contents that must be recognised as not a settings database. Each builds the file.
struct BadFile {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*make)(const std::string& path);
};

// Repeatable noise: the same seed gives the same bytes on each run. The unsigned arithmetic wraps
// by definition, and each byte is taken from bits 16 to 23 because the low bits of such a
// generator repeat quickly.
std::string pseudoRandomBytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return s;
}

// A real settings file of several pages, closed so that everything is in the main file.
void makeBigSettingsFile(const std::string& path) {
    // ASSERT macros need a function returning void, and a failure here leaves only this function,
    // not the caller that goes on to damage the file.
    auto store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    // The values alone come to 30000 bytes; keys and page overhead carry the file past the 32768
    // bytes asserted below.
    for (int i = 0; i < 300; ++i) store->setString("key" + std::to_string(i), std::string(100, 'v'));
    store.reset();
    // SQLite removes the WAL when the last connection closes cleanly. If one were left, it could
    // still hold good copies of the pages the callers are about to damage.
    ASSERT_FALSE(exists(path + "-wal"));
    ASSERT_GT(std::filesystem::file_size(path), 8u * 4096u);
}

const BadFile kBadFiles[] = {
    {"garbage", [](const std::string& p) { writeBytes(p, pseudoRandomBytes(5000, 1)); }},
    {"a few bytes", [](const std::string& p) { writeBytes(p, "abc"); }},
    {"text", [](const std::string& p) { writeBytes(p, "volume=3\nname=Fern\n"); }},
    {"header then zeros", [](const std::string& p) { writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\0')); }},
    {"truncated",
     [](const std::string& p) {
         makeBigSettingsFile(p);
         // Half the pages vanish while the header at the front stays intact, so the damage does
         // not show in the first bytes.
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
     }},
    {"truncated inside the header",
     [](const std::string& p) {
         makeBigSettingsFile(p);
         // The SQLite header is 100 bytes long, so 60 bytes end in the middle of it.
         std::filesystem::resize_file(p, 60);
     }},
    {"damaged page",
     [](const std::string& p) {
         makeBigSettingsFile(p);
         std::string bytes = readBytes(p);
         // Rounds down to a page boundary near the middle: a file of 40960 bytes has 10 pages, so
         // page index 5 starts at 20480. The overwrite then hits the start of that page, where its
         // own header lies, and leaves the file size as it was.
         size_t page = (bytes.size() / 4096 / 2) * 4096;
         bytes.replace(page, 64, std::string(64, 'X'));
         writeBytes(p, bytes);
     }},
    {"prefs table of another shape",
     [](const std::string& p) {
         RawDb raw(p);
         // SQLite finds nothing wrong with this file; only the column names tell that the table is
         // not the store's.
         raw.exec("CREATE TABLE prefs (name, size); INSERT INTO prefs VALUES ('x', 1)");
     }},
};

TEST_F(SqlitePrefsTest, BadFileIsMovedAsideAndReplaced) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A new folder per case, so each one starts its numbering at .corrupt-1.
        TempDir caseDir;
        const std::string file = caseDir.file("settings.db");
        bad.make(file);
        const std::string before = readBytes(file);
        // Some builders open a store themselves, and earlier cases logged too; only lines from the
        // open below may count.
        Log::clear();

        auto store = openSqlitePrefs(file);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->all().empty());
        store->setInt("fresh", 1);
        EXPECT_EQ(store->getInt("fresh"), 1);
        EXPECT_TRUE(holdsBytes(file + ".corrupt-1", before));
        // The closing quote is part of the search, so a quoted name of the moved file, which
        // continues with .corrupt-1, does not match.
        EXPECT_EQ(errorLinesMentioning("'" + file + "'"), 1);

        store.reset();
        store = openSqlitePrefs(file);  // the replacement is a good file
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("fresh"), 1);
        EXPECT_FALSE(exists(file + ".corrupt-2"));
        // Still one line in total: opening the replacement must not log another error.
        EXPECT_EQ(errorLinesMentioning("'" + file + "'"), 1);
    }
}

TEST_F(SqlitePrefsTest, EachCorruptionTakesTheNextFreeNumberWithItsSideFiles) {
    // Each seed gives different contents, so the checks below can tell which file ended up under
    // which name.
    const std::string first = pseudoRandomBytes(3000, 7), firstWal = pseudoRandomBytes(900, 8);
    writeBytes(path, first);
    writeBytes(path + "-wal", firstWal);
    writeBytes(path + "-shm", "shm");
    // The returned store is a temporary that closes at the end of the statement, leaving the path
    // free to be overwritten with the next bad file.
    ASSERT_TRUE(openSqlitePrefs(path));
    EXPECT_TRUE(holdsBytes(path + ".corrupt-1", first));
    EXPECT_TRUE(holdsBytes(path + ".corrupt-1-wal", firstWal));
    EXPECT_TRUE(exists(path + ".corrupt-1-shm"));  // an index SQLite may rebuild: only its place matters
    EXPECT_EQ(errorLinesMentioning(".corrupt-1'"), 1);

    const std::string second = pseudoRandomBytes(3000, 9);
    writeBytes(path, second);
    ASSERT_TRUE(openSqlitePrefs(path));
    EXPECT_TRUE(holdsBytes(path + ".corrupt-2", second));
    EXPECT_EQ(errorLinesMentioning(".corrupt-2'"), 1);

    const std::string third = pseudoRandomBytes(3000, 10);
    writeBytes(path, third);
    // Number 3 counts as taken although .corrupt-3 itself does not exist. Reusing it would pair
    // the third file with a WAL that belongs to something else, so the file goes to number 4.
    writeBytes(path + ".corrupt-3-wal", "a stray side file keeps its number taken");
    auto store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(exists(path + ".corrupt-3"));
    EXPECT_TRUE(holdsBytes(path + ".corrupt-4", third));
    EXPECT_TRUE(holdsBytes(path + ".corrupt-1", first));
    EXPECT_TRUE(holdsBytes(path + ".corrupt-2", second));
    store->setString("after", "ok");
    EXPECT_EQ(store->getString("after"), "ok");
}

TEST_F(SqlitePrefsTest, LockedFileIsLeftAloneNotTakenForCorrupt) {
    {
        auto store = openSqlitePrefs(path);
        ASSERT_TRUE(store);
        store->setInt("kept", 5);
    }
    {
        RawDb holder(path);
        // In WAL mode BEGIN EXCLUSIVE alone still lets readers in; the exclusive locking mode
        // shuts them out as well. That lock outlives the COMMIT and ends when the holder closes at
        // the end of this block.
        holder.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
        Log::clear();
        EXPECT_FALSE(openSqlitePrefs(path));  // waits out the busy time-out, then gives up
        EXPECT_EQ(errorLinesMentioning("'" + path + "'"), 1);
        holder.exec("COMMIT");
    }
    EXPECT_FALSE(exists(path + ".corrupt-1"));
    auto store = openSqlitePrefs(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("kept"), 5);
}

TEST_F(SqlitePrefsTest, CreatesMissingFolders) {
    const std::string deep = dir.file("a/b/c/settings.db");
    auto store = openSqlitePrefs(deep);
    ASSERT_TRUE(store);
    store->setInt("x", 3);
    store.reset();
    EXPECT_EQ(openSqlitePrefs(deep)->getInt("x"), 3);
}

TEST_F(SqlitePrefsTest, NullOnlyWhenNoFileCanBeMade) {
    writeBytes(dir.file("plain"), "a file where a folder should be");
    // The parent is a regular file, so no folder can be created there and the open has to fail.
    const std::string impossible = dir.file("plain/settings.db");
    EXPECT_FALSE(openSqlitePrefs(impossible));
    EXPECT_EQ(errorLinesMentioning(impossible), 1);

    std::filesystem::create_directory(dir.file("folder.db"));
    EXPECT_FALSE(openSqlitePrefs(dir.file("folder.db")));
    // A folder standing at the path itself must stay where it is and not be moved aside like a bad
    // file.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.db")));
    EXPECT_FALSE(exists(dir.file("folder.db.corrupt-1")));
}

/// Sets or unsets an environment variable for one scope.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, because the pointer from getenv may stop being valid when the variable
        // is changed on the next line.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvOverride() {
        // An empty old_ means the variable was not set, which differs from being set to an empty
        // string, so it is unset again.
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsXdgThenHome) {
    const std::nullopt_t unset = std::nullopt;
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // A trailing slash must not be doubled. An empty or relative XDG_DATA_HOME counts as unset,
    // and without a usable HOME the file lands in the current folder under a name of its own.
    const Case cases[] = {
        {"/data", "/home/u", "/data/ferncastle/settings.db"},
        {"/data/", "/home/u", "/data/ferncastle/settings.db"},
        {unset, "/home/u", "/home/u/.local/share/ferncastle/settings.db"},
        {"", "/home/u", "/home/u/.local/share/ferncastle/settings.db"},
        {"relative/dir", "/home/u", "/home/u/.local/share/ferncastle/settings.db"},
        {"/data", unset, "/data/ferncastle/settings.db"},
        {unset, unset, "./ferncastle-settings.db"},
        {unset, "", "./ferncastle-settings.db"},
    };
    for (const Case& c : cases) {
        // Both overrides end with each pass of the loop, so no case sees the values of the one
        // before.
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(engine::defaultPrefsPath(), c.expected)
            << "XDG_DATA_HOME=" << c.xdg.value_or("<unset>") << " HOME=" << c.home.value_or("<unset>");
    }
}

}  // namespace
