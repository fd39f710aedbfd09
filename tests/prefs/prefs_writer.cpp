// Writes a numbered stream of settings to the file in argv[1] and prints each number to
// stdout once its write has returned, so a test can kill it and check what was promised.
// It prints "opening" first, so a test can also aim its kill at the opening of the file.
// Step i stores key <prefix>k<i>: the integer i, or the string "v<i>" every fifth step.
#include <cstdio>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: prefs_writer FILE PREFIX\n");
        return 2;
    }
    const std::string prefix = argv[2];
    if (std::printf("opening\n") < 0 || std::fflush(stdout) != 0) return 5;
    auto store = engine::openSqlitePrefs(argv[1]);
    if (!store) return 3;
    // Bounded so that a writer whose test vanished cannot fill the disk.
    for (int i = 0; i < 1000000; ++i) {
        const std::string key = prefix + "k" + std::to_string(i);
        bool stored;
        if (i % 5 == 4) {
            store->setString(key, "v" + std::to_string(i));
            stored = store->getString(key, "") == "v" + std::to_string(i);
        } else {
            store->setInt(key, i);
            stored = store->hasKey(key) && store->getInt(key, -1) == i;
        }
        if (!stored) return 4;  // the failure is in the log; never acknowledge it
        if (std::printf("%d\n", i) < 0 || std::fflush(stdout) != 0) return 5;
    }
    return 0;
}
