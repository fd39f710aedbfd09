// The in-memory settings store: tests and driver runs that must leave no file behind.
#include "platform/Prefs.h"
#include "platform/prefs/PrefsMap.h"

namespace engine {
namespace {

// Forwards every call to one map, so the settings last as long as the object. A typed read returns
// def for a missing key and also for a value of the other kind: after setInt("a", 5),
// getString("a", "x") gives "x". Writing replaces the kind as well as the value.
class MemoryPrefs final : public PrefsStore {
public:
    bool hasKey(const std::string& key) const override { return map_.has(key); }
    int getInt(const std::string& key, int def) const override { return map_.getInt(key, def); }
    void setInt(const std::string& key, int value) override { map_.put(key, value); }
    std::string getString(const std::string& key, const std::string& def) const override {
        return map_.getString(key, def);
    }
    void setString(const std::string& key, const std::string& value) override { map_.put(key, value); }
    void deleteKey(const std::string& key) override { map_.erase(key); }
    void deleteAll() override { map_.clear(); }
    std::vector<std::pair<std::string, PrefValue>> all() const override { return map_.all(); }

private:
    prefs_detail::PrefsMap map_;
};

}  // namespace

std::unique_ptr<PrefsStore> makeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace engine
