#pragma once
#include <string>
#include <vector>

#include "definitions/Definitions.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

/// The cheer banner of a multi-line clear; removes itself when its animation ends.
class popUpCheer : public engine::Component {
public:
    engine::Ref<engine::UIImage> mainImage;
    engine::Ref<engine::UIText> caption;
    /// Indexed by Annoucement: NICE, WELLDONE, AWESOME, FANTASTIC.
    std::vector<std::string> cheerArrayImage{"ribbon", "ribbon", "ribbon", "ribbon"};
    std::vector<std::string> cheerCaptions{"Nice!", "Well Done!", "Awesome!", "Fantastic!"};
    Puzzle::Game::Definition::Annoucement shown = Puzzle::Game::Definition::Annoucement::NICE;

    void Start() override;
    void SetImageCheer(Puzzle::Game::Definition::Annoucement annoucement);
};
