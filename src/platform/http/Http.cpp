/*
 * Runs HTTP transfers with libcurl on worker threads and hands each result back to the coroutine
 * awaiting it. HttpSend queues a job in the Pool; a worker takes it, blocks in Perform and passes
 * the reply to Deliver, which posts a completion to the main-thread queue; that completion fills
 * the shared HttpState and sets done, which ends the wait. Coroutine and worker each hold the
 * state by shared_ptr, so either may finish first. Two flags stop work early: cancel for one
 * transfer, stopping_ for the whole pool. NetworkReachable is separate and inspects local
 * interfaces.
 */
#include "platform/http/Http.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/MainThread.h"
#include "platform/World.h"

namespace engine {
namespace {

constexpr int kWorkers = 4;

// Shared between the awaiting sequence and the worker that runs its transfer.
struct HttpState {
    std::mutex mu;
    bool abandoned = false;            // guarded by mu; once set, the worker posts nothing
    std::atomic<bool> cancel{false};   // polled by the running transfer
    HttpResponse response;             // main thread only (filled by the posted completion)
    bool done = false;                 // main thread only
};

// Marks the state abandoned when the awaiting coroutine frame goes away, however it ends.
// The world destroys sequence frames before its main-thread queue, so a worker that
// still sees `abandoned == false` under the lock may post safely.
struct AbandonOnExit {
    std::shared_ptr<HttpState> st;
    ~AbandonOnExit() {
        // Set before taking the lock, so a running transfer sees it at its next progress callback.
        // On a normal end the reply is already in and both flags change nothing.
        st->cancel = true;
        std::lock_guard lock(st->mu);
        st->abandoned = true;
    }
};

HttpResponse Failed(int code, std::string text) {
    HttpResponse r;
    r.errorCode = code;
    r.errorText = std::move(text);
    return r;
}

struct Job {
    HttpRequest req;
    std::shared_ptr<HttpState> st;
    MainThreadQueue* queue = nullptr;
};

// Holds the lock across the post, so the coroutine frame can't finish its destruction between the
// check and the use of queue. The closure owns a reference to the state, so a completion that runs
// after the frame has gone still writes to live memory.
void Deliver(const Job& job, HttpResponse r) {
    std::lock_guard lock(job.st->mu);
    if (job.st->abandoned) return;
    job.queue->post([st = job.st, res = std::move(r)]() mutable {
        st->response = std::move(res);
        st->done = true;
    });
}

// Lets curl parse the URL, so a port, path or user part can't confuse the host test. A URL that
// doesn't parse counts as not loopback.
bool IsLoopbackHost(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool loop = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
            std::string h = host;
            loop = h == "localhost" || h.rfind("127.", 0) == 0 || h == "[::1]" || h == "::1";
            curl_free(host);
        }
    }
    curl_url_cleanup(u);
    return loop;
}

struct Sink {
    std::string body;
    size_t cap = 0;
    bool overflow = false;
};

size_t WriteBody(char* data, size_t size, size_t n, void* user) {
    auto* s = static_cast<Sink*>(user);
    size_t len = size * n;
    // A chunk that would cross the cap is dropped whole: with cap 10 and 8 bytes held, 3 more give
    // 11, so the body stays at 8. A cap of 0 therefore refuses any body data.
    if (s->body.size() + len > s->cap) {
        s->overflow = true;
        return 0;  // makes curl abort with a write error
    }
    s->body.append(data, len);
    return len;
}

struct ProgressCtx {
    const std::atomic<bool>* cancel;
    const std::atomic<bool>* stopping;
};

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* p = static_cast<ProgressCtx*>(user);
    // A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK.
    return (p->cancel->load() || p->stopping->load()) ? 1 : 0;
}

// Blocks the calling worker for the whole transfer. An HTTP error status such as 404 still counts
// as a completed transfer; only curl's own failures leave transferOk false.
HttpResponse Perform(const HttpRequest& req, const std::atomic<bool>& cancel,
                     const std::atomic<bool>& stopping) {
    if (req.method != "GET" && req.method != "POST")
        return Failed(CURLE_UNSUPPORTED_PROTOCOL, "unsupported HTTP method " + req.method);
    CURL* h = curl_easy_init();
    if (!h) return Failed(CURLE_FAILED_INIT, "could not start a transfer");

    char errbuf[CURL_ERROR_SIZE] = {};
    Sink sink;
    sink.cap = req.maxReplyBytes;
    ProgressCtx progress{&cancel, &stopping};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : req.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());

    curl_easy_setopt(h, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM on worker threads
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Curl skips the progress callback unless this is 0, and then neither cancel nor stopping
    // could interrupt a transfer.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
    // Curl reads 0 ms as no time limit, so a tiny positive value is raised to 1: 0.0004 s gives
    // 0.4, which truncates to 0.
    if (req.timeoutSeconds > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, std::max(1L, long(req.timeoutSeconds * 1000.0)));
    // Refuse early when the reply announces its length.
    if (req.maxReplyBytes > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(req.maxReplyBytes));
    // A proxy from the environment must not catch a service on this machine; remote
    // services still go through it.
    if (IsLoopbackHost(req.url)) curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    if (req.method == "POST") {
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // Curl keeps only the pointer, so req must stay unchanged until the transfer ends. The
        // explicit size lets the body contain zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, req.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    CURLcode rc = curl_easy_perform(h);
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Filled in on failure too: a reply cut off by the cap can still carry status 200.
    r.status = status;
    r.errorCode = int(rc);
    if (rc == CURLE_OK) {
        r.transferOk = true;
    } else if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
        r.truncated = true;
        r.errorText = "reply larger than " + std::to_string(req.maxReplyBytes) + " bytes";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        r.errorText = stopping ? "transfer stopped: HTTP shut down" : "transfer abandoned";
    } else {
        r.errorText = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    }
    r.body = std::move(sink.body);
    // Curl doesn't copy the header list, so it can only be freed once the transfer is over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return r;
}

class Pool {
public:
    Pool() { curlOk_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~Pool() {
        shutdown();
        if (curlOk_) curl_global_cleanup();
    }

    // Main thread.
    void submit(HttpRequest req, std::shared_ptr<HttpState> st) {
        MainThreadQueue* q = &World::current().mainThread();
        if (!curlOk_) {
            // Goes through the queue like a real reply, so the caller waits the same way in both
            // cases.
            Deliver({{}, st, q}, Failed(CURLE_FAILED_INIT, "HTTP is not available"));
            return;
        }
        std::lock_guard lock(mu_);
        if (threads_.empty())
            for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { work(); });
        jobs_.push_back({std::move(req), std::move(st), q});
        // Counted while mu_ is held, before a worker can take the job; otherwise its decrement
        // could come first and wrap the unsigned counter.
        ++active_;
        cv_.notify_one();
    }

    void shutdown() {
        {
            std::lock_guard lock(mu_);
            if (threads_.empty()) return;
            // Set under the lock so that a worker about to wait can't miss the wake-up. The joins
            // below run without it, because workers need mu_ to drain the queue.
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
        threads_.clear();
        stopping_ = false;  // a later send starts the pool again
    }

    size_t active() const { return active_.load(); }

private:
    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mu_);
                cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // An empty queue here means the pool is stopping. Jobs still queued at that point
                // are taken one by one and answered with a failure, so their coroutines don't wait
                // forever.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            HttpResponse r;
            if (stopping_) r = Failed(CURLE_ABORTED_BY_CALLBACK, "transfer stopped: HTTP shut down");
            else if (job.st->cancel) r = Failed(CURLE_ABORTED_BY_CALLBACK, "transfer abandoned");
            else r = Perform(job.req, job.st->cancel, stopping_);
            Deliver(job, std::move(r));
            --active_;
        }
    }

    bool curlOk_ = false;
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> active_{0};
};

// Built on first use, which also initialises curl; destroyed at program exit, which joins the
// workers before curl's global cleanup.
Pool& ThePool() {
    static Pool pool;
    return pool;
}

// -1 asks the real interfaces, 0 answers unreachable, 1 answers reachable.
std::atomic<int> g_reachOverride{-1};

}  // namespace

Task HttpSend(HttpRequest request, HttpResponse* out) {
    auto st = std::make_shared<HttpState>();
    // Lives in the coroutine frame, so destroying a suspended frame abandons the transfer, and
    // `out` is then never written.
    AbandonOnExit guard{st};
    ThePool().submit(std::move(request), st);
    // g++ 12 destroys a temporary closure inside a co_await expression twice, so the wait
    // is a named local and captures a plain pointer (this frame keeps `st` alive).
    HttpState* raw = st.get();
    auto replied = waitUntil([raw] { return raw->done; });
    co_await replied;
    if (out) *out = std::move(st->response);
}

size_t HttpActiveTransfers() { return ThePool().active(); }

void HttpShutdown() { ThePool().shutdown(); }

bool NetworkReachable() {
    int o = g_reachOverride.load();
    if (o >= 0) return o == 1;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // Entries may come without an address. The loop ends at the first IPv4 or IPv6 interface
        // that is up, running and not loopback.
        if (!a->ifa_addr) continue;
        int fam = a->ifa_addr->sa_family;
        if (fam != AF_INET && fam != AF_INET6) continue;
        unsigned flags = a->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

void SetNetworkReachableOverride(std::optional<bool> reachable) {
    g_reachOverride = reachable ? (*reachable ? 1 : 0) : -1;
}

}  // namespace engine
