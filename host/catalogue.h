// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue of game types: names, the Choose a Game list, help topics,
// and the drawn game of each type.

#include <memory>

#include "rules/rules.h"

class Game;

// The numbers are the rules layer's, so the two can never disagree.
enum GameType : int {
    KLONDIKE_DRAW_1 = rules::KLONDIKE_1,
    KLONDIKE_DRAW_3 = rules::KLONDIKE_3,
    FREECELL = rules::FREECELL,
    IDIOTS_DELIGHT = rules::IDIOTS_DELIGHT,
    PYRAMID = rules::PYRAMID,
    GOLF = rules::GOLF,
    YUKON = rules::YUKON,
    CANFIELD = rules::CANFIELD,
    SCARAB = rules::SCARAB,
    DUCHESS = rules::DUCHESS,
    CLOCK = rules::CLOCK,
    STRATEGY = rules::STRATEGY,
    ACES_UP = rules::ACES_UP,
    CORONA = rules::CORONA,
    SPIDER_1_SUIT = rules::SPIDER_1,
    SPIDER_2_SUIT = rules::SPIDER_2,
    SPIDER_4_SUIT = rules::SPIDER_4,
    CRUEL = rules::CRUEL,
};

constexpr int GAME_TYPE_COUNT = rules::VARIANT_COUNT;
constexpr int DEFAULT_GAME_TYPE = KLONDIKE_DRAW_3;
constexpr int GAME_LIST_COUNT = 16;

extern const char* const GAME_TYPE_NAMES[GAME_TYPE_COUNT];
extern const int HELP_CONTEXTS[GAME_TYPE_COUNT];

struct GameListEntry {
    const char* text;
    int type;
};
extern const GameListEntry GAME_LIST[GAME_LIST_COUNT];
extern const int GAME_LIST_POSITION[GAME_TYPE_COUNT];

// True when the type's game exists in this build.
bool isGameTypeBuilt(int type);

// The type the host records for a stored type: the type itself when it is
// built, otherwise the default type (whose game is what gets built).
int effectiveGameType(int type);

// Builds the (undealt) game of a type; an unknown or not yet built type
// builds Klondike turning three cards.
std::unique_ptr<Game> makeGame(int type);
