// Where the settings file lives when nobody names one.
#include <cstdlib>
#include <filesystem>

#include "platform/Prefs.h"

namespace engine {

std::string defaultPrefsPath() {
    namespace fs = std::filesystem;
    // XDG says an empty or relative XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "ferncastle" / "settings.db").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "ferncastle" / "settings.db").string();
    return "./ferncastle-settings.db";
}

}  // namespace engine
