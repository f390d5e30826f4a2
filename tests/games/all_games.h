// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawn game of every type, numbered as the catalogue, for the tests that
// walk all eighteen.

#include <memory>

#include "engine/game.h"
#include "rules/rules.h"

namespace all_games {

// The game of a type, built from its declaration (a number outside the
// catalogue gives Cruel, the last type).
inline std::unique_ptr<Game> build(int type) {
    const int variant = type >= 0 && type < rules::VARIANT_COUNT ? type : rules::CRUEL;
    return std::make_unique<Game>(rules::rulesFor(variant));
}

} // namespace all_games
