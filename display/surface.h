#pragma once
// Drawing surfaces over our own pixel buffers, colour packing and the
// display set-up the shell performs once at start-up.

#include <cstdint>
#include <memory>
#include <string>

#include "display/raster.h"

// Abstract wrapper of one drawing surface. The buffer is absent until
// create() makes it; redraw() draws the surface's contents.
class DrawSurface {
public:
    DrawSurface() = default;
    virtual ~DrawSurface();
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    virtual void create() = 0;
    virtual void redraw() = 0;

    // The pixel buffer, null until created.
    Raster* surface() const { return surface_.get(); }
    // Our buffers never lose their contents, so a surface only has to be
    // made (and drawn) when it does not exist yet.
    void ensureReady();

    // Drawing operations; each returns false (drawing nothing) when the
    // surface or the source does not exist or the copy is impossible.
    bool fill(uint32_t color);
    bool fillRect(const Rect& rect, uint32_t color);
    bool copyFrom(const DrawSurface& source, const Rect& sourceRect, const Rect& destRect);
    bool copyKeyedFrom(const DrawSurface& source, const Rect& sourceRect, const Rect& destRect);
    bool copyTurnedFrom(const DrawSurface& source, const Rect& sourceRect, const Rect& destRect);

protected:
    std::unique_ptr<Raster> surface_;
};

// The off-screen buffer every frame is drawn into.
class BackBuffer : public DrawSurface {
public:
    BackBuffer(int width, int height) : width_(width), height_(height) {}
    void create() override;
    void redraw() override {}
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
};

// RGB triple to a pixel value of a display of the given depth.
uint32_t packColor(int depth, int red, int green, int blue);

// The depth the renderer packs its colours for: our buffers are 32-bit.
constexpr int RENDER_DEPTH = 32;

// Display set-up.
constexpr int PLAYFIELD_WIDTH = 640;
constexpr int PLAYFIELD_HEIGHT = 448;
constexpr const char* ERROR_CAPTION = "Error";
constexpr const char* NO_DIRECTX_MESSAGE = "You need atleast DirectX 3 to run Brindlewood!";
constexpr const char* PALETTE_MODE_MESSAGE = "Brindlewood cannot run in 256 colour mode";

// 1, 1.25, 1.5 or 2 by the desktop width in pixels.
float scaleFactorForWidth(int desktopWidth);
// 640 x 448 times the scale factor, each product truncated.
int backBufferWidth(float scaleFactor);
int backBufferHeight(float scaleFactor);

struct DisplaySetUpResult {
    bool ok = false;
    const char* caption = nullptr; // set when the program cannot run
    const char* message = nullptr;
};

// Chooses the scale factor for the desktop width, creates the back buffer
// and refuses desktops of 8 bits per pixel or less. When the result is not
// ok the shell shows the message (warning icon, system modal) and ends.
DisplaySetUpResult setUpDisplay(int desktopWidth, int desktopDepth);

// The display state made by setUpDisplay; before it (or after
// resetDisplay) scaleFactor() is 1, displayDepth() 32 and backBuffer() null.
float scaleFactor();
BackBuffer* backBuffer();
int displayDepth();
// Drops the display state (for tests).
void resetDisplay();
