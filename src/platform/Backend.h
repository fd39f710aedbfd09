#pragma once
// What the engine needs from the machine: a screen, pointer input, drawing, sound.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace engine {

struct DrawList;
class AudioDevice;

struct RawPointerEvent {
    enum class Type { Down, Move, Up } type;
    int pointerId = 0;  // mouse = 0, touches = 1 + finger index
    Vec2 screen;        // pixels, origin top-left
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    /// Collects input since the last call; false when the user asked to quit.
    virtual bool pollEvents(std::vector<RawPointerEvent>& out) = 0;
    /// Real seconds the coming frame covers.
    virtual double frameDelta() = 0;
    /// Draws a frame (a headless backend may skip it).
    virtual void present(const DrawList& list) = 0;
    /// Renders the list offscreen and writes a PNG; false on failure.
    virtual bool screenshot(const DrawList& list, const std::string& path) = 0;
    virtual AudioDevice* audioDevice() = 0;
    virtual void openUrl(const std::string& url) = 0;
    virtual void setClipboard(const std::string& text) = 0;
    virtual bool isHeadless() const = 0;
};

}  // namespace engine
