#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The winnability table of docs/winnability.md from bw_solve's output.

    bench/winnability_table.py OUTPUT...

Each OUTPUT is what one `bw_solve TYPE FIRST LAST ...` run printed (one line
per deal, "TYPE DEAL ANSWER MOVES NODES MS", then its summary, which is not
read). A run stopped early counts the deals it printed: they are always the
first ones of its range, in order. One table row per file, in the order
given: the deals, the decided share, won, lost, unknown, the win rate of the
decided deals with its 95% Wilson score interval, the winnable share of all
deals (at least the won ones, at most the won and unknown ones together,
each bound widened by its own Wilson interval), mean and max ms.
"""

import math
import sys

GAMES = [
    "Klondike Draw 1", "Klondike Draw 3", "Freecell", "Idiot's Delight", "Pyramid", "Golf",
    "Yukon", "Canfield", "Scarab", "Duchess", "Clock", "Strategy", "Aces Up", "Corona",
    "Spider 1 suit", "Spider 2 suits", "Spider 4 suits", "Cruel",
]
Z = 1.959963984540054  # the normal quantile of 97.5%


def wilson(k, n):
    """The 95% Wilson score interval of k successes in n trials."""
    if n == 0:
        return 0.0, 1.0
    p = k / n
    d = 1 + Z * Z / n
    centre = (p + Z * Z / (2 * n)) / d
    half = Z * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n)) / d
    return max(0.0, centre - half), min(1.0, centre + half)


def pct(x):
    return f"{100 * x:.2f}%"


def read(path):
    """The game type, the first and last deal and the deals' answers and times."""
    game, deals, answers, times = None, [], [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) != 6 or parts[2] not in ("won", "lost", "unknown"):
                continue
            if game is None:
                game = int(parts[0])
            elif int(parts[0]) != game:
                raise SystemExit(f"{path}: more than one game type")
            deals.append(int(parts[1]))
            answers.append(parts[2])
            times.append(float(parts[5]))
    if game is None:
        raise SystemExit(f"{path}: no deal lines")
    if deals != list(range(deals[0], deals[0] + len(deals))):
        raise SystemExit(f"{path}: the deals are not one range in order")
    return game, deals, answers, times


def row(path):
    game, deals, answers, times = read(path)
    n = len(deals)
    won, lost = answers.count("won"), answers.count("lost")
    unknown = n - won - lost
    decided = won + lost
    name = GAMES[game] if 0 <= game < len(GAMES) else f"type {game}"
    lo, hi = wilson(won, decided)
    rate = f"{pct(won / decided)} ({pct(lo)}–{pct(hi)})" if decided else "–"
    if unknown:
        low, _ = wilson(won, n)
        _, high = wilson(won + unknown, n)
        bounds = f"{pct(won / n)}–{pct((won + unknown) / n)} ({pct(low)}–{pct(high)})"
    else:
        bounds = "as decided"
    mean = sum(times) / n
    return (f"| {game} | {name} | {deals[0]}–{deals[-1]} | {100 * decided / n:.2f}% | {won} | "
            f"{lost} | {unknown} | {rate} | {bounds} | {mean:.1f} | {max(times):.0f} |")


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    print("| type | game | deals | decided | won | lost | unknown | win rate of decided "
          "(95% interval) | winnable share of all deals, bounds (95% interval) | mean ms | max ms |")
    print("|---:|---|---:|---:|---:|---:|---:|---|---|---:|---:|")
    for path in paths:
        print(row(path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
