#pragma once
#include <string>

#include "platform/GameObject.h"

namespace Puzzle::Block::ScorePopUp {

/// The floating "+N" label; its pooled parent goes back to the pool when the label's
/// rise-and-fade animation ends.
class PopUpScore : public engine::Component {
public:
    void SetScore(int n);
    void SetScoreText(const std::string& text);
    /// Puts the label over a world point (a board cell or the placed piece).
    void PlaceAtWorld(engine::Vec2 worldPos);
    void OnAnimationExit();
    void OnEnable() override;
};

}  // namespace Puzzle::Block::ScorePopUp
