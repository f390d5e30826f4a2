#pragma once
// The catalogue of game types: names, the Choose a Game list, help topics,
// and which game class each type builds.

#include <memory>

class Game;

enum GameType : int {
    KLONDIKE_DRAW_1 = 0,
    KLONDIKE_DRAW_3 = 1,
    FREECELL = 2,
    IDIOTS_DELIGHT = 3,
    PYRAMID = 4,
    GOLF = 5,
    YUKON = 6,
    CANFIELD = 7,
    SCARAB = 8,
    DUCHESS = 9,
    CLOCK = 10,
    STRATEGY = 11,
    ACES_UP = 12,
    CORONA = 13,
    SPIDER_1_SUIT = 14,
    SPIDER_2_SUIT = 15,
    SPIDER_4_SUIT = 16,
    CRUEL = 17,
};

constexpr int GAME_TYPE_COUNT = 18;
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
