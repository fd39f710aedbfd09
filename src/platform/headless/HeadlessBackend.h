#pragma once
#include <memory>

#include "platform/Backend.h"

namespace engine {

/// No window: fixed 1/60 s frames, input only as injected, no sound device.
/// Screenshots render offscreen.
std::unique_ptr<Backend> makeHeadlessBackend(int width = 540, int height = 960);

}  // namespace engine
