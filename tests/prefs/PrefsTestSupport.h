/*
 * Gives the settings tests a scratch folder on disk and the means to look at raw files in it. A
 * test builds its paths from a TempDir, which must outlive whatever uses them, since the folder
 * goes when the object does. The byte helpers read and replace whole files in binary mode, and the
 * remaining checks cover file presence and logged errors.
 */
#pragma once
// Temporary folders and raw file helpers for the settings tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Log.h"

namespace prefs_test {

/// A fresh folder under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/fc-prefs-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) ADD_FAILURE() << "mkdtemp failed";
        path_ = made ? made : "";
    }
    ~TempDir() {
        // The overload with an error code reports a failed removal without throwing out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, perhaps while it is still in use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string readBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, which is why holdsBytes checks for
    // existence first.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Compares file contents without printing kilobytes of bytes on a mismatch.
inline ::testing::AssertionResult holdsBytes(const std::string& path, const std::string& expected) {
    if (!std::filesystem::exists(path)) return ::testing::AssertionFailure() << path << " does not exist";
    std::string actual = readBytes(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    // Ends at the shorter length if one content is the start of the other: "abc" against "abcd"
    // reports byte 3.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << path << " holds " << actual.size() << " bytes, expected "
                                         << expected.size() << "; first difference at byte " << at;
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

/// Error lines in the log that mention `needle`.
inline int errorLinesMentioning(const std::string& needle) {
    int n = 0;
    for (const auto& line : engine::Log::recent())
        if (line.level == engine::Log::Level::Error && line.text.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace prefs_test
