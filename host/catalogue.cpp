// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/catalogue.h"

#include "engine/game.h"

const char* const GAME_TYPE_NAMES[GAME_TYPE_COUNT] = {
    "Klondike Draw 1", "Klondike Draw 3", "Freecell",
    "Idiot's Delight", "Pyramid",         "Golf",
    "Yukon",           "Canfield",        "Scarab",
    "Duchess",         "Clock",           "Strategy",
    "Aces Up",         "Corona",          "Spider 1 Suit",
    "Spider 2 Suit",   "Spider 4 Suit",   "Cruel",
};

const int HELP_CONTEXTS[GAME_TYPE_COUNT] = {90, 90, 60, -1, 100, 70,  130, 20,  110,
                                            50, 80, -1, 10, 30,  120, 120, 120, 40};

const GameListEntry GAME_LIST[GAME_LIST_COUNT] = {
    {"Corona", CORONA},
    {"Klondike (Draw 3)", KLONDIKE_DRAW_3},
    {"Freecell", FREECELL},
    {"Pyramid", PYRAMID},
    {"Aces Up", ACES_UP},
    {"Canfield", CANFIELD},
    {"Clock", CLOCK},
    {"Cruel", CRUEL},
    {"Duchess", DUCHESS},
    {"Golf", GOLF},
    {"Klondike (Draw 1)", KLONDIKE_DRAW_1},
    {"Scarab", SCARAB},
    {"Spider (1 Suit)", SPIDER_1_SUIT},
    {"Spider (2 Suit)", SPIDER_2_SUIT},
    {"Spider (4 Suit)", SPIDER_4_SUIT},
    {"Yukon", YUKON},
};

const int GAME_LIST_POSITION[GAME_TYPE_COUNT] = {10, 1, 2,  -1, 3, 9,  15, 5,  11,
                                                 8,  6, -1, 4,  0, 12, 13, 14, 7};

bool isGameTypeBuilt(int type) {
    // Every type has its declaration in the rules layer.
    return type >= 0 && type < GAME_TYPE_COUNT;
}

int effectiveGameType(int type) {
    return isGameTypeBuilt(type) ? type : DEFAULT_GAME_TYPE;
}

std::unique_ptr<Game> makeGame(int type) {
    return std::make_unique<Game>(rules::rulesFor(effectiveGameType(type)));
}
