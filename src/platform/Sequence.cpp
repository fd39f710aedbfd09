/*
 * Connects coroutines to the World scheduler: each suspension stores in the shared SequenceState
 * which handle to resume next and what it waits for.
 */
#include "platform/Sequence.h"

#include <exception>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

// Rethrows to recover the exception's type. It is then swallowed, so an awaiting parent carries on
// as if the task had finished.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("sequence threw: ") + e.what());
    } catch (...) {
        Log::error("sequence threw an unknown exception");
    }
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    auto& p = h_.promise();
    p.continuation = parent;
    p.state = parent.promise().state;
    if (p.state) p.state->leaf = h_;
    // Returning the handle starts the nested task at once.
    return h_;
}

namespace detail {
template <WaitKind K>
void BasicWait<K>::await_suspend(Task::Handle h) noexcept {
    SequenceState* s = h.promise().state;
    if (!s) return;
    s->leaf = h;
    s->wait = K;
    World& w = World::current();
    s->waitFrame = w.time().frameCount;
    s->waitSerial = w.nextWaitSerial();
    if constexpr (K == WaitKind::GameTime) s->deadline = w.time().time + seconds;
    if constexpr (K == WaitKind::RealTime) s->deadline = w.time().realtime + seconds;
    if constexpr (K == WaitKind::Until) s->until = std::move(pred);
}
// The member is defined in this source file, so each wait kind used elsewhere needs an explicit
// instantiation to link.
template struct BasicWait<WaitKind::NextFrame>;
template struct BasicWait<WaitKind::EndOfFrame>;
template struct BasicWait<WaitKind::GameTime>;
template struct BasicWait<WaitKind::RealTime>;
template struct BasicWait<WaitKind::Until>;
}  // namespace detail

}  // namespace engine
