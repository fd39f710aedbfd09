#pragma once
// Timed sequences as C++20 coroutines.
//
// A `Task` is a lazy coroutine. A component starts it with `startCoroutine`, which runs
// it at once up to its first wait (as the game expects) and hands back a `SequenceHandle`.
// Inside, `co_await` one of the waits below, or another `Task` to run it to its end
// first. Never capture by reference in a coroutine lambda: pass state as by-value
// parameters of the coroutine function instead.
//
// g++ 12 may destroy a temporary inside a `co_await` expression twice. Keep such
// temporaries trivially destructible: `co_await waitUntil([p] {...})` with `p` a raw
// pointer is fine; with a shared_ptr capture, name the awaitable first
// (`auto w = waitUntil(...); co_await w;`).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace engine {

struct SequenceState;

/// Move-only coroutine task. Owns its frame until started by the scheduler.
class [[nodiscard]] Task {
public:
    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return bool(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a task runs it as a nested step of the awaiting sequence.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void reset() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, GameTime, RealTime, Until };

/// Book-keeping of one running sequence (owned by the scheduler).
struct SequenceState {
    uint64_t id = 0;
    uint64_t hostId = 0;           // component that owns it
    std::string name;
    Task::Handle root;             // the outermost coroutine
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine, resumed next
    WaitKind wait = WaitKind::None;
    double deadline = 0;           // for GameTime / RealTime
    uint64_t waitFrame = 0;        // frame in which the wait began; never resumed in it
    uint64_t waitSerial = 0;       // order of waits, so a phase never resumes a wait begun in it
    std::function<bool()> until;
    bool stopped = false;
    bool running = false;
};

/// Handle of a started sequence; stale handles are harmless.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

namespace detail {
template <WaitKind K>
struct BasicWait {
    double seconds = 0;
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame's sequence phase (`yield return null`).
inline detail::BasicWait<WaitKind::NextFrame> nextFrame() { return {}; }
/// Resumes after this frame has been rendered.
inline detail::BasicWait<WaitKind::EndOfFrame> endOfFrame() { return {}; }
/// Resumes once `seconds` of game time have passed (frozen while time scale is 0).
inline detail::BasicWait<WaitKind::GameTime> waitForSeconds(double seconds) { return {seconds, {}}; }
/// Resumes once `seconds` of real time have passed, whatever the time scale.
inline detail::BasicWait<WaitKind::RealTime> waitForSecondsRealtime(double seconds) { return {seconds, {}}; }
/// Resumes in the first frame (after this one) where `pred` holds; checked once per frame.
inline detail::BasicWait<WaitKind::Until> waitUntil(std::function<bool()> pred) { return {0, std::move(pred)}; }

}  // namespace engine
