#pragma once
#include "platform/GameObject.h"

/// Left by the menu for the square-board scene: which mode to play.
class PassInformation : public engine::Component {
public:
    bool isTimeMode = false;
    bool GetIsTimeMode() const { return isTimeMode; }
    void SetIsTimeMode(bool v) { isTimeMode = v; }
    /// Leaves a hand-over object that survives the next scene load.
    static PassInformation* Create(bool timeMode);
};
