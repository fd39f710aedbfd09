#pragma once
// The key/value map both settings backends read from. Internal to src/platform/prefs.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Prefs.h"

namespace engine::prefs_detail {

class PrefsMap {
public:
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    const PrefValue* find(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    int getInt(const std::string& key, int def) const {
        const PrefValue* v = find(key);
        const int* i = v ? std::get_if<int>(v) : nullptr;
        return i ? *i : def;
    }

    std::string getString(const std::string& key, const std::string& def) const {
        const PrefValue* v = find(key);
        const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s : def;
    }

    /// True when `key` already holds exactly `value` (same kind, same content).
    bool holds(const std::string& key, const PrefValue& value) const {
        const PrefValue* v = find(key);
        return v && *v == value;
    }

    void put(const std::string& key, PrefValue value) { values_[key] = std::move(value); }
    void erase(const std::string& key) { values_.erase(key); }
    void clear() { values_.clear(); }

    // std::map orders std::string keys bytewise, which is the order all() promises.
    std::vector<std::pair<std::string, PrefValue>> all() const { return {values_.begin(), values_.end()}; }

private:
    std::map<std::string, PrefValue> values_;
};

}  // namespace engine::prefs_detail
