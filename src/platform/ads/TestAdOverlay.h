#pragma once
// Pictures of the local test advert network (internal to platform/ads).
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/ads/AdNetwork.h"

namespace engine::ads {

struct OverlayHooks {
    std::function<void()> playedToEnd;  // once, when the advert has played for its length
    std::function<void()> close;        // the close or skip button
};

/// Builds the full-screen advert (a persistent root object) that plays for `seconds` of
/// real time and then shows "CloseAdvert".
GameObject* buildTestAdOverlay(AdKind kind, double seconds, OverlayHooks hooks);

/// Draws the network's own textures once per run.
void ensureTestAdSprites();
/// Creative `index` (any number; they repeat) of the native advert.
NativeAdContent testNativeCreative(int index);

}  // namespace engine::ads
