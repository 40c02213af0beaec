#!/usr/bin/env bash
# Builds the game (release preset) and takes its screenshots under Xvfb at 540x960 and 1080x1920:
# the start menu, a level-start popup, an early, a middle and a late level in play (the automatic
# player has made bonuses and hit obstacles by then), a combination going off and the win popup.
#
#   scripts/screenshots.sh [--build DIR] [--no-build] [OUT]
#
#   OUT          where the PNGs go (default build/screenshots); never the source tree
#   --build DIR  the build folder (default $TAPFALL_SHOT_BUILD, else build/screenshots-rel)
#   --no-build   use the build folder as it is
#   Levels: $EARLY_LEVEL (default 3), $MIDDLE_LEVEL and $LATE_LEVEL (default: the middle and the
#   last level under resources/Levels), $COMBO_LEVEL (default 10, where a rocket pair soon goes off).
#   $SEED (default 7) fixes the boards, so a run repeats. TAPFALL_SHOT_HEADLESS=1 draws off screen.
#
# Every game frame advances a fixed 1/30 s (--step; the headless back end's own step without Xvfb), so
# a picture shows the same moment however fast the machine draws.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAPFALL_SHOT_BUILD:-$root/build/screenshots-rel}"
out="$root/build/screenshots"
do_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "screenshots: unknown option $1" >&2; exit 2 ;;
    *) out="$1"; shift ;;
  esac
done
case "$build" in /*) ;; *) build="$root/$build" ;; esac
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# The window under Xvfb draws as a player sees it; without Xvfb the headless back end draws the same
# frames off screen (in SDL's software renderer).
if [ -z "${TAPFALL_SHOT_HEADLESS:-}" ] && command -v xvfb-run >/dev/null; then
  run=(xvfb-run -a -s "-screen 0 1200x2000x24")
  window_only=(--step 0.0333333)
  fx=1
else
  echo "screenshots: no xvfb-run (scripts/setup.sh installs it); drawing off screen instead" >&2
  run=()
  window_only=(--headless)
  fx=2  # its frames are 1/60 s
fi

if [ "$do_build" = 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset release -B "$build" -DTAPFALL_BUILD_TESTS=OFF -DTAPFALL_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" -j "${JOBS:-6}" --target tapfall tapfall_assets
fi
game="$build/src/app/tapfall"
[ -x "$game" ] || { echo "screenshots: no game at $game (build it, or drop --no-build)" >&2; exit 1; }

levels=$(ls "$root/resources/Levels" | sed -n 's/^Level_\([0-9]*\)\.json$/\1/p' | sort -n)
count=$(echo "$levels" | wc -l)
early="${EARLY_LEVEL:-3}"
middle="${MIDDLE_LEVEL:-$(echo "$levels" | sed -n "$(((count + 1) / 2))p")}"
late="${LATE_LEVEL:-$(echo "$levels" | tail -n 1)}"
combo="${COMBO_LEVEL:-10}"
[ -f "$root/resources/Levels/Level_$combo.json" ] || combo="$middle"
seed="${SEED:-7}"

# shot NAME SIZE ARGS...: one run of the game in its own X server and preference folder.
shot() {
  local name="$1" size="$2"
  shift 2
  local data log
  data="$(mktemp -d)"
  log="$out/$name.log"
  if "${run[@]}" "$game" --window "$size" --seed "$seed" "${window_only[@]}" --data-dir "$data" \
      --screenshot "$out/$name.png" "$@" >"$log" 2>&1 && [ -s "$out/$name.png" ]; then
    echo "  $out/$name.png"
    rm -f "$log"
  else
    echo "  FAILED $name (see $log)" >&2
    rm -rf "$data"
    return 1
  fi
  rm -rf "$data"
}

echo "screenshots: levels $early, $middle, $late; seed $seed; into $out"
failed=0
for size in 540x960 1080x1920; do
  (
    rc=0
    shot "${size}_1_menu" "$size" --scene main --frames $((45 * fx)) || rc=1
    shot "${size}_2_level_start" "$size" --level "$early" --frames $((60 * fx)) || rc=1
    shot "${size}_3_early_level_$early" "$size" --level "$early" --autoplay --frames $((300 * fx)) || rc=1
    shot "${size}_4_middle_level_$middle" "$size" --level "$middle" --autoplay --frames $((420 * fx)) || rc=1
    shot "${size}_5_late_level_$late" "$size" --level "$late" --autoplay --frames $((540 * fx)) || rc=1
    exit $rc
  ) &
  (
    rc=0
    shot "${size}_6_combination" "$size" --level "$combo" --autoplay --stop-at combo --frames $((6000 * fx)) || rc=1
    shot "${size}_7_win" "$size" --level 1 --autoplay --stop-at win --frames $((9000 * fx)) || rc=1
    exit $rc
  ) &
done
for job in $(jobs -p); do wait "$job" || failed=1; done
[ "$failed" = 0 ] || { echo "screenshots: some pictures failed" >&2; exit 1; }
echo "screenshots: done"
