#pragma once
#include <map>
#include <optional>
#include <string>

namespace engine {

/// Text resources by name: "LevelConfig" -> <assets>/LevelConfig.json.
class Resources {
public:
    Resources();
    std::optional<std::string> loadText(const std::string& name) const;
    /// Makes `name` read from `path` instead (e.g. --level-file).
    void overridePath(const std::string& name, const std::string& path) { overrides_[name] = path; }
    const std::string& assetDir() const { return dir_; }
    void setAssetDir(const std::string& d) { dir_ = d; }

private:
    std::string dir_;
    std::map<std::string, std::string> overrides_;
};

/// The fonts the game draws with.
std::string fontPath(bool bold);

}  // namespace engine
