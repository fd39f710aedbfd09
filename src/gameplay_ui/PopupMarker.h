#pragma once
// Names a pop-up or panel so tools can tell which ones are open.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"

class PopupMarker : public engine::Component {
public:
    std::string popupName;
    /// Open while this holds; by default while the object is active.
    std::function<bool()> isOpen;
    bool IsOpen() const;

    /// Names of the marked pop-ups open now, in hierarchy order.
    static std::vector<std::string> OpenPopups();
};
