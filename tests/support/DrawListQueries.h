#pragma once
// Questions tests ask of a frame's draw list.
#include <string>

#include "platform/Render.h"

namespace draw_query {

inline int Count(const engine::DrawList& list, const std::string& sprite) {
    int n = 0;
    for (auto& d : list.items) n += d.sprite == sprite;
    return n;
}

inline bool HasText(const engine::DrawList& list, const std::string& text) {
    for (auto& d : list.items)
        if (d.kind == engine::DrawItem::Kind::Text && d.text == text) return true;
    return false;
}

}  // namespace draw_query
