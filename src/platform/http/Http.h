#pragma once
// HTTP transfers off the main thread.
//
// A small pool of worker threads runs the transfers; each result reaches the main loop
// through the main-thread queue and is read by the awaiting sequence in a later frame.
// When that sequence ends early (its host destroyed, the world torn down), the transfer
// is abandoned: it is aborted soon after, and its late result touches nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Sequence.h"

namespace engine {

struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                 // sent with POST
    double timeoutSeconds = 0;        // whole transfer; 0 = none
    size_t maxReplyBytes = 1 << 20;   // a longer reply aborts the transfer
};

struct HttpResponse {
    /// False when no complete HTTP reply arrived (no connection, time-out, name
    /// resolution, reply over the size cap, aborted).
    bool transferOk = false;
    int errorCode = 0;           // transfer error code; 0 when transferOk
    std::string errorText;       // readable transfer error; empty when transferOk
    long status = 0;             // HTTP status of the reply; 0 without one
    std::string body;
    bool truncated = false;      // the reply went over maxReplyBytes
};

/// Sends `request` and resumes once the reply is in; `*out` gets the result. Only for use
/// inside a sequence (`co_await engine::HttpSend(req, &r);`); `out` must outlive the wait.
Task HttpSend(HttpRequest request, HttpResponse* out);

/// Transfers started and not yet finished on a worker (abandoned ones included).
size_t HttpActiveTransfers();

/// Stops the worker pool: running transfers are aborted, waiting ones fail, later sends
/// fail at once. Also done at program exit; calling it twice is harmless.
void HttpShutdown();

/// True when some non-loopback network interface is up (or as overridden below).
bool NetworkReachable();
/// Fixes what NetworkReachable answers; nullopt returns to the real check.
void SetNetworkReachableOverride(std::optional<bool> reachable);

}  // namespace engine
