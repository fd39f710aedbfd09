// fc-leaderboard-server: a local leaderboard and time service for Fern Castle.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "LeaderboardService.h"

namespace {

void Usage(FILE* to) {
    std::fprintf(to,
                 "usage: fc-leaderboard-server --data FILE.json [--port N] [--host ADDR] [--token T]\n"
                 "  --data FILE   where the records are kept (created on the first record)\n"
                 "  --port N      port to listen on (default 8642; 0 picks a free one)\n"
                 "  --host ADDR   address to listen on (default 127.0.0.1)\n"
                 "  --token T     access token that ends every path (default: the game's)\n");
}

// strtol leaves end at the first character it cannot use, so "80x" fails because *end is 'x'. An
// empty string passes that test, hence the check of *s. A number too large for long comes back as
// LONG_MAX and fails the range check. On failure out is left unchanged.
bool ParsePort(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 0 || v > 65535) return false;
    out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    lbserver::Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        }
        // Every option but help takes a value, so this is checked before the name: an unknown
        // option in last place is reported as needing a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "fc-leaderboard-server: %s needs a value\n", a.c_str());
            Usage(stderr);
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--port") {
            if (!ParsePort(v, opt.port)) {
                std::fprintf(stderr, "fc-leaderboard-server: bad port %s\n", v);
                return 2;
            }
        } else if (a == "--data") {
            opt.dataFile = v;
        } else if (a == "--host") {
            opt.host = v;
        } else if (a == "--token") {
            opt.token = v;
        } else {
            std::fprintf(stderr, "fc-leaderboard-server: unknown option %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    if (opt.dataFile.empty()) {
        std::fprintf(stderr, "fc-leaderboard-server: --data FILE is required\n");
        Usage(stderr);
        return 2;
    }
    if (opt.token.empty() || opt.token.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos) {
        std::fprintf(stderr, "fc-leaderboard-server: the token must be letters and digits\n");
        return 2;
    }

    // Signals are taken by a thread of our own, so stopping the server happens outside
    // a signal handler. Block them before any thread starts so every thread inherits it.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    // A blocked signal stays pending until sigwait takes it, so Ctrl-C during open() neither kills
    // the process nor gets lost.
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

    lbserver::Service service(opt);
    std::string error;
    if (!service.open(error)) {
        std::fprintf(stderr, "fc-leaderboard-server: %s\n", error.c_str());
        return 1;
    }
    // The port comes from the service because opt.port is still 0 after --port 0.
    std::printf("fc-leaderboard-server: listening on http://%s:%d/ (records in %s)\n", opt.host.c_str(),
                service.port(), opt.dataFile.c_str());
    // Output to a pipe is fully buffered and run() blocks, so without the flush a script waiting
    // for this line would not see it.
    std::fflush(stdout);

    std::thread waiter([&] {
        int sig = 0;
        sigwait(&sigs, &sig);
        service.stop();
    });
    service.run();
    // SIGTERM is blocked in the waiter too, so it ends sigwait and not the process. The waiter
    // then calls stop() after run() has returned. Without this, join() could wait forever.
    pthread_kill(waiter.native_handle(), SIGTERM);  // wakes the waiter if run ended by itself
    waiter.join();
    return 0;
}
