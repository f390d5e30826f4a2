#!/usr/bin/env bash
# Dragging: CPU per frame while a card is dragged in circles with xdotool for
# SECONDS (default 10), pointer moves every 8 ms. Frames are counted by the
# preloaded frame counter (one picture put on the window per presented
# frame). The baseline is the bare Qt window given the same circles in the
# same run: its CPU over the same time, per game frame. RUNS rounds (default
# 3); medians.
#   bench/drag.sh [RUNS] [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
runs="${1:-3}"
seconds="${2:-10}"
[[ -f "$FRAME_COUNTER" ]] || { echo "missing $FRAME_COUNTER" >&2; exit 2; }
start_x

# The xdotool commands for the circles: radius 150 pixels around a centre
# 250 pixels right of and 120 below the press point.
circle_commands() {
  awk -v x="$1" -v y="$2" -v s="$seconds" 'BEGIN {
    n = int(s / 0.008); cx = x + 250; cy = y + 120
    for (i = 0; i < n; ++i) {
      a = i * 2 * 3.14159265 / 90
      printf "mousemove %d %d sleep 0.008 ", cx + 150 * cos(a), cy + 150 * sin(a)
    }
  }'
}

frames() {
  od -An -t u8 -N 8 "$BW_WORK/frames" 2>/dev/null | tr -d ' ' || echo 0
}

# Presses at screen point (x, y), drags in circles and lets go; prints the
# CPU nanoseconds and frames counted over the circles.
drag_in_circles() {
  local x="$1" y="$2" before after f0 f1 t0 t1
  xdotool mousemove "$x" "$y" mousedown 1 sleep 0.2 mousemove $((x + 20)) $((y + 20)) sleep 0.2
  f0="$(frames)"
  before="$(cpu_ns "$APP_PID")"
  t0="$(date +%s%N)"
  # shellcheck disable=SC2046
  xdotool $(circle_commands "$x" "$y")
  t1="$(date +%s%N)"
  after="$(cpu_ns "$APP_PID")"
  f1="$(frames)"
  xdotool mousemove "$x" "$y" sleep 0.1 mouseup 1
  echo "$((after - before)) $((f1 - f0)) $((t1 - t0))"
}

# Where the top card of Klondike's first column lies: playfield (49, 275).
card_point() {
  read -r left top right bottom < <("$PROBE" table)
  awk -v l="$left" -v t="$top" -v r="$right" -v b="$bottom" \
    'BEGIN {printf "%d %d\n", l + 49 / 640 * (r - l), t + (448 - 275) / 448 * (b - t)}'
}

: >"$BW_WORK/results"
for i in $(seq "$runs"); do
  fresh_config
  : >"$BW_WORK/frames"
  launch "$GAME_TITLE" env BW_FRAME_COUNTER="$BW_WORK/frames" LD_PRELOAD="$FRAME_COUNTER" "$GAME"
  sleep 1
  read -r px py < <(card_point)
  read -r game_ns game_frames game_wall < <(drag_in_circles "$px" "$py")
  finish

  fresh_config
  launch "$BARE_TITLE" "$BARE"
  sleep 1
  read -r bare_ns _ _ < <(drag_in_circles "$px" "$py")
  finish
  echo "$game_ns $game_frames $bare_ns $game_wall" >>"$BW_WORK/results"
done

echo "runs (game CPU ns, game frames, bare CPU ns, game circles wall ns):"
sed 's/^/  /' "$BW_WORK/results"
per_frame="$(awk '{if ($2 > 0) printf "%.4f\n", $1 / $2 / 1e6}' "$BW_WORK/results" | median)"
bare_per_frame="$(awk '{if ($2 > 0) printf "%.4f\n", $3 / $2 / 1e6}' "$BW_WORK/results" | median)"
fps="$(awk '{printf "%.1f\n", $2 / ($4 / 1e9)}' "$BW_WORK/results" | median)"
core="$(awk '{printf "%.2f\n", $1 / $4 * 100}' "$BW_WORK/results" | median)"
echo "drag_game_ms_per_frame $per_frame"
echo "drag_bare_ms_per_frame $bare_per_frame"
echo "drag_ratio $(ratio "$per_frame" "$bare_per_frame")"
echo "drag_frames_per_second $fps"
echo "drag_game_percent_of_core $core"
echo "cores $(nproc)"
