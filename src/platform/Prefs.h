#pragma once
// The settings store: integers and strings under string keys.
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using PrefValue = std::variant<int, std::string>;

class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    virtual bool hasKey(const std::string& key) const = 0;
    /// The integer under `key`, or `def` when absent or not an integer.
    virtual int getInt(const std::string& key, int def = 0) const = 0;
    /// Durable once it returns.
    virtual void setInt(const std::string& key, int value) = 0;
    virtual std::string getString(const std::string& key, const std::string& def = "") const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void deleteAll() = 0;
    /// Every key with its value, sorted by key.
    virtual std::vector<std::pair<std::string, PrefValue>> all() const = 0;
};

std::unique_ptr<PrefsStore> makeMemoryPrefs();
/// Opens (or creates) the SQLite settings file. A file that is not a valid settings
/// database is logged, renamed aside (path + ".corrupt-<n>") and replaced by a fresh one.
/// Null only when no file can be created at all.
std::unique_ptr<PrefsStore> openSqlitePrefs(const std::string& path);
/// Where the game keeps its settings by default ($XDG_DATA_HOME/ferncastle/settings.db).
std::string defaultPrefsPath();

}  // namespace engine

/// The game's name for the store of the running world.
namespace PlayerPrefs {
bool HasKey(const std::string& key);
int GetInt(const std::string& key, int def = 0);
void SetInt(const std::string& key, int value);
std::string GetString(const std::string& key, const std::string& def = "");
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
}  // namespace PlayerPrefs
