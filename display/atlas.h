#pragma once
// The card-art atlas: the picture "sky.bmp", its 39 fixed regions and the
// tables that pick a region for a suit, a rank or a card part.

#include <array>
#include <cstdint>
#include <string>

#include "display/bmp_reader.h"
#include "display/surface.h"

// Region coordinates count rows upward from pixel row 511 of the picture.
struct AtlasRegion {
    int32_t left;
    int32_t topFromBottom;
    int32_t width;
    int32_t height;

    // The region as an ordinary top-down pixel rectangle.
    Rect sourceRect() const {
        return {left, 511 - topFromBottom, left + width, 511 - topFromBottom + height};
    }
};

constexpr int ATLAS_REGION_COUNT = 39;
extern const std::array<AtlasRegion, ATLAS_REGION_COUNT> ATLAS_REGIONS;

// The smallest picture that holds every region.
constexpr int ATLAS_MIN_WIDTH = 506;
constexpr int ATLAS_MIN_HEIGHT = 413;

constexpr int BLACK_GLYPH_REGION = 0; // 13 glyphs: 2 to 10, J, Q, K, A
constexpr int RED_GLYPH_REGION = 13;  // the same in red
constexpr int JACK_PICTURE_REGION = 30;
constexpr int QUEEN_PICTURE_REGION = 31;
constexpr int KING_PICTURE_REGION = 32;
constexpr int PIP_CARD_PICTURE_REGION = 33;
constexpr int STOCK_REDEAL_REGION = 34;
constexpr int STOCK_DONE_REGION = 35;
constexpr int CARD_BACK_REGION = 36;
constexpr int PLAIN_FACE_REGION = 37;
constexpr int HIGHLIGHT_FACE_REGION = 38;

// By suit: clubs, diamonds, hearts, spades.
extern const std::array<int, 4> SUIT_SYMBOL_REGION;
// By rank 0 to 13 (entry 0 unused); add 13 for the red suits.
extern const std::array<int, 14> RANK_GLYPH_REGION;
extern const std::array<int, 14> CENTRE_PICTURE_REGION;

enum class AtlasSource {
    FILE,        // the picture was read from the file
    PLACEHOLDER, // the file was missing or unusable; simple built-in art is used
};

// The loaded atlas. When the file cannot be used (missing, damaged, of an
// unsupported format or too small to hold the regions) the atlas holds a
// plain built-in placeholder of 512 x 512 pixels, so the cards stay legible
// and nothing of undefined size is ever made.
class AtlasSurface : public DrawSurface {
public:
    explicit AtlasSurface(std::string fileName) : fileName_(std::move(fileName)) {}
    void create() override {}
    void redraw() override;
    // Uses a picture decoded elsewhere (the platform's image loader) instead
    // of reading the file; a picture too small for the regions is replaced
    // by the placeholder like a damaged file.
    void usePixels(Raster pixels);

    const std::string& fileName() const { return fileName_; }
    AtlasSource source() const { return source_; }
    // Why the file was not used (BmpStatus::OK when it was, or when only its
    // size was wrong: then tooSmall() is set).
    BmpStatus fileStatus() const { return fileStatus_; }
    bool tooSmall() const { return tooSmall_; }

private:
    std::string fileName_;
    AtlasSource source_ = AtlasSource::PLACEHOLDER;
    BmpStatus fileStatus_ = BmpStatus::MISSING;
    bool tooSmall_ = false;
};

// The built-in stand-in picture, with every region filled.
Raster makePlaceholderAtlas();
