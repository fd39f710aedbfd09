/*
 * Resolves resource names to file contents and picks the font files; a path set through
 * overridePath wins, otherwise loadText searches the asset directory chosen at construction.
 */
#include "platform/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

Resources::Resources() {
    if (const char* env = std::getenv("FC_ASSET_DIR"); env && *env) dir_ = env;
#ifdef FC_ASSET_DIR
    else dir_ = FC_ASSET_DIR;
#endif
}

static std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> Resources::loadText(const std::string& name) const {
    // An override that cannot be read yields nullopt; there is no fallback to the asset directory.
    if (auto it = overrides_.find(name); it != overrides_.end()) return readFile(it->second);
    // Resource names are plain identifiers; anything path-like is refused.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return std::nullopt;
    // The first existing file wins: LevelConfig tries LevelConfig.json, then LevelConfig.txt, then
    // the bare name.
    for (const char* ext : {".json", ".txt", ""}) {
        std::filesystem::path p = std::filesystem::path(dir_) / (name + ext);
        if (std::filesystem::is_regular_file(p)) return readFile(p.string());
    }
    return std::nullopt;
}

std::string fontPath(bool bold) {
    const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/"};
    for (const char* d : dirs) {
        std::string p = std::string(d) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        if (std::filesystem::exists(p)) return p;
    }
    // Nothing was found, so callers get a bare file name that may not exist.
    return bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

}  // namespace engine
