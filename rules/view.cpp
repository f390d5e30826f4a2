// SPDX-License-Identifier: GPL-3.0-or-later
// How each game is drawn: its card size and where each of its piles lies, in
// pile order, with the way its cards fan and whether its empty place shows.

#include "rules/rules.h"

namespace rules {
namespace {

struct Layout {
    GameView v;
    int next = 0;

    Layout(int cardWidth, int cardHeight) {
        v.cardWidth = int16_t(cardWidth);
        v.cardHeight = int16_t(cardHeight);
    }
    // The next pile.
    Layout& pile(int x, int y, Fan fan, int faceUpStep, int faceDownStep, bool outline) {
        PileView& p = v.piles[next++];
        p.x = int16_t(x);
        p.y = int16_t(y);
        p.fan = fan;
        p.faceUpStep = int16_t(faceUpStep);
        p.faceDownStep = int16_t(faceDownStep);
        p.outline = outline;
        return *this;
    }
    // The next count piles in a line from (x, y), dx apart.
    Layout& line(int count, int x, int y, int dx, Fan fan, int faceUpStep, int faceDownStep,
                 bool outline) {
        for (int i = 0; i < count; ++i)
            pile(x + dx * i, y, fan, faceUpStep, faceDownStep, outline);
        return *this;
    }
};

// A stock lies face down, each card half a unit (or less) beside the one below.
constexpr int STOCK_STEP = 128;

GameView klondike() {
    Layout l(88, 110);
    l.line(4, 275, 332, 90, Fan::DOWN, 0, 0, true);      // foundations
    l.line(7, 5, 220, 90, Fan::DOWN, 4864, 2560, false); // columns
    l.pile(115, 332, Fan::RIGHT, 5632, 5632, false);     // the waste's turned cards
    l.pile(115, 332, Fan::DOWN, 0, 0, false);            // the rest of the waste under them
    l.pile(5, 332, Fan::RIGHT, 0, STOCK_STEP, false);    // stock
    return l.v;
}

GameView freecell() {
    Layout l(75, 94);
    l.line(4, 560, 352, -77, Fan::DOWN, 0, 0, true); // foundations, right to left
    l.line(8, 5, 255, 79, Fan::DOWN, 4352, 4352, false);
    l.line(4, 5, 352, 77, Fan::DOWN, 0, 0, true); // free cells
    return l.v;
}

GameView idiotsDelight() {
    Layout l(66, 83);
    l.line(4, 335, 362, 75, Fan::DOWN, 0, 0, true);
    l.line(9, 10, 277, 70, Fan::DOWN, 3584, 3584, false);
    l.line(7, 60, 2, 70, Fan::DOWN, 0, 0, false); // reserves
    return l.v;
}

GameView pyramid() {
    Layout l(88, 110);
    // Each row sits half a card to the right of and 31 units above the wider
    // row in front of it; its cards lie side by side, one card width apart.
    for (int i = 0; i < 7; ++i) {
        const int n = 7 - i;
        l.pile(320 - 44 * n, 149 + 31 * (7 - n), Fan::RIGHT, 22528, 22528, false);
    }
    l.pile(160, 20, Fan::RIGHT, 0, 0, false); // the card turned from the stock
    l.pile(500, 20, Fan::RIGHT, 0, 0, false); // the waste
    l.pile(60, 20, Fan::RIGHT, 0, STOCK_STEP, false);
    return l.v;
}

GameView golf() {
    Layout l(88, 110);
    l.line(7, 8, 335, 90, Fan::DOWN, 5120, 5120, false);
    l.pile(155, 5, Fan::RIGHT, 1536, 1536, true); // foundation
    l.pile(55, 5, Fan::RIGHT, 0, STOCK_STEP, false);
    return l.v;
}

GameView yukon() {
    Layout l(76, 95);
    l.line(4, 300, 350, 85, Fan::DOWN, 0, 0, true);
    l.line(7, 10, 250, 90, Fan::DOWN, 4505, 2560, false);
    return l.v;
}

GameView canfield() {
    Layout l(88, 110);
    l.line(4, 175, 335, 95, Fan::DOWN, 0, 0, true);
    l.line(4, 175, 215, 95, Fan::DOWN, 5120, 5120, false);
    l.pile(10, 50, Fan::RIGHT, 256, 64, false);    // reserve
    l.pile(10, 215, Fan::DOWN, 5120, 5120, false); // the waste's turned cards
    l.pile(10, 215, Fan::DOWN, 0, 0, false);       // the rest of the waste
    l.pile(10, 335, Fan::RIGHT, 0, 64, false);     // stock
    return l.v;
}

GameView scarab() {
    constexpr int STEP = 132; // card width plus 20
    constexpr int FOUNDATION_Y = 158;
    Layout l(112, 140);
    l.line(4, 100, FOUNDATION_Y, STEP, Fan::RIGHT, 256, 256, true);
    // Tableau piles in list order: T0, B0, T1, B1, ...
    for (int j = 0; j < 4; ++j) {
        l.pile(100 + STEP * j, FOUNDATION_Y + 145, Fan::RIGHT, 256, 256, false);
        l.pile(100 + STEP * j, FOUNDATION_Y - 145, Fan::RIGHT, 256, 256, false);
    }
    return l.v;
}

GameView duchess() {
    Layout l(88, 110);
    l.line(4, 285, 335, 88, Fan::DOWN, 0, 0, true);
    l.line(4, 285, 220, 88, Fan::DOWN, 5120, 5120, false);
    for (int i = 0; i < 4; ++i) // reserve fans, in two staggered columns
        l.pile(i % 2 == 0 ? 5 : 140, 210 - 65 * i, Fan::RIGHT, 5632, 5632, false);
    l.pile(110, 335, Fan::RIGHT, 64, 64, false); // waste
    l.pile(10, 335, Fan::RIGHT, 0, 64, false);   // stock
    return l.v;
}

GameView clock() {
    // The clock piles round the clock face, K0 (twelve o'clock) first.
    static const int hour[12][2] = {{415, 368}, {487, 343}, {553, 276}, {575, 185},
                                    {553, 94},  {487, 27},  {415, 2},   {343, 27},
                                    {277, 94},  {255, 185}, {277, 276}, {343, 343}};
    Layout l(60, 75);
    for (const auto& h : hour)
        l.pile(h[0], h[1], Fan::RIGHT, 256, 256, false);
    for (int i = 0; i < 8; ++i)
        l.pile(5 + 62 * (i % 4), i < 4 ? 360 : 150, Fan::DOWN, 3840, 3840, false);
    return l.v;
}

GameView strategy() {
    Layout l(80, 100);
    l.line(4, 270, 335, 85, Fan::DOWN, 0, 0, true);
    // The tableau in two rows of four; its empty places show while cards are placed.
    for (int i = 0; i < 8; ++i) {
        l.pile(270 + 85 * (i % 4), i < 4 ? 200 : 100, Fan::RIGHT, 64, 64, true);
        l.v.piles[4 + i].outlineWhilePlacing = true;
    }
    l.pile(10, 335, Fan::RIGHT, 64, 64, false); // the cards to place
    return l.v;
}

GameView acesUp() {
    Layout l(100, 125);
    l.line(4, 220, 305, 102, Fan::DOWN, 5632, 5632, false);
    l.pile(60, 2, Fan::RIGHT, 64, 64, true); // discard pile
    l.pile(10, 150, Fan::RIGHT, 0, 64, false);
    return l.v;
}

GameView corona() {
    constexpr int W = 67, H = 84;
    Layout l(W, H);
    // F0, F2, F4, F6 in the left column, F1, F3, F5, F7 beside them.
    for (int i = 0; i < 8; ++i)
        l.pile(i % 2 == 0 ? 0 : W + 20, 443 - 2 * H - (i / 2) * (H + 2), Fan::DOWN, 0, 0, true);
    // The lower row comes first in the pile list, the upper row after it.
    l.line(6, 200, 204 - H, 70, Fan::DOWN, 3328, 3328, false);
    l.line(6, 200, 446 - H, 70, Fan::DOWN, 3328, 3328, false);
    l.pile(87, 446 - H, Fan::RIGHT, 0, 0, false); // waste
    l.pile(2, 446 - H, Fan::RIGHT, 0, 32, false); // stock
    return l.v;
}

GameView spider() {
    Layout l(62, 78);
    l.line(8, 124, 365, 64, Fan::DOWN, 0, 0, true);
    l.line(10, 0, 262, 64, Fan::DOWN, 3328, 1024, false);
    l.pile(2, 365, Fan::RIGHT, 0, 32, false);
    return l.v;
}

GameView cruel() {
    constexpr int STEP = 105; // card width plus 13
    Layout l(92, 115);
    l.line(4, 218, 325, STEP, Fan::RIGHT, 0, 0, true);
    for (int k = 0; k < 12; ++k)
        l.pile(8 + STEP * (k % 6), k < 6 ? 180 : 55, Fan::RIGHT, 350, 350, false);
    l.pile(5, 325, Fan::RIGHT, 0, 0, true); // the redeal spot
    return l.v;
}

} // namespace

GameView viewOf(int variant) {
    switch (variant) {
    case KLONDIKE_1:
    case KLONDIKE_3:
        return klondike();
    case FREECELL:
        return freecell();
    case IDIOTS_DELIGHT:
        return idiotsDelight();
    case PYRAMID:
        return pyramid();
    case GOLF:
        return golf();
    case YUKON:
        return yukon();
    case CANFIELD:
        return canfield();
    case SCARAB:
        return scarab();
    case DUCHESS:
        return duchess();
    case CLOCK:
        return clock();
    case STRATEGY:
        return strategy();
    case ACES_UP:
        return acesUp();
    case CORONA:
        return corona();
    case SPIDER_1:
    case SPIDER_2:
    case SPIDER_4:
        return spider();
    case CRUEL:
        return cruel();
    default:
        return klondike();
    }
}

} // namespace rules
