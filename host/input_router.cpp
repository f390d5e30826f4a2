#include "host/input_router.h"

#include <memory>

namespace {
std::unique_ptr<InputRouter>& routerSlot() {
    static std::unique_ptr<InputRouter> router;
    return router;
}
} // namespace

InputRouter& InputRouter::instance() {
    auto& slot = routerSlot();
    if (!slot) slot = std::make_unique<InputRouter>();
    return *slot;
}

void InputRouter::resetInstance() {
    routerSlot().reset();
}

void InputRouter::setWindowSize(int32_t width, int32_t height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

void InputRouter::setPlayfieldSize(int32_t width, int32_t height) {
    playfieldWidth_ = width;
    playfieldHeight_ = height;
}

void InputRouter::pointerMoved(int32_t windowX, int32_t windowY) {
    const int32_t w = windowWidth_;
    const int32_t h = windowHeight_;
    if (w <= 0 || h <= 0) return;
    if (windowX < 0) windowX = 0;
    if (windowY < 0) windowY = 0;
    if (windowX > w) windowX = w;
    if (windowY > h) windowY = h;
    // The order of the operations is part of the mapping: the height ratio
    // is taken first, so for some heights the top row maps to 447.
    x_ = int32_t(double(playfieldWidth_) * double(windowX) / double(w));
    y_ = int32_t(double(playfieldHeight_) / double(h) * double(h - windowY));
}

void InputRouter::clearEvents() {
    leftPress_ = false;
    rightPress_ = false;
    release_ = false;
}
