#pragma once
// The in-game toast: a message in a dark pill near the bottom of the screen that fades
// after a while. One at a time; a new message replaces the one on screen.
#include <string>

#include "platform/GameObject.h"
#include "platform/Render.h"

namespace Puzzle::Game::Common {

class Toast : public engine::Component {
public:
    static constexpr float kShortSeconds = 2.0f;
    static constexpr float kLongSeconds = 3.5f;

    /// Shows `message` for `seconds` of real time (a paused game does not hold it up).
    static void Show(const std::string& message, float seconds);
    /// The message on screen now, or empty.
    static std::string Current();

    void Update() override;

private:
    void Present(const std::string& message, float seconds);

    engine::Ref<engine::GameObject> pill_;
    engine::Ref<engine::UIText> text_;
    std::string message_;
    double shownAt_ = 0;
    float seconds_ = 0;
};

}  // namespace Puzzle::Game::Common
