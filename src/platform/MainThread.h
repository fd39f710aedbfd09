#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// The only way another thread hands work to game code: run at the start of a frame.
class MainThreadQueue {
public:
    void post(std::function<void()> fn) {
        std::lock_guard lock(mu_);
        q_.push_back(std::move(fn));
    }
    void drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mu_);
            batch.swap(q_);
        }
        for (auto& f : batch) f();
    }
    size_t pending() const {
        std::lock_guard lock(mu_);
        return q_.size();
    }

private:
    mutable std::mutex mu_;
    std::vector<std::function<void()>> q_;
};

}  // namespace engine
