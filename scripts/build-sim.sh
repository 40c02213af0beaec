#!/usr/bin/env bash
# Builds the balancing simulator for long campaign runs: a release build optimised from a profile of
# its own runs (build/sim/tools/sim/tapfall-sim). The simulator first plays a short training campaign
# in an instrumented build; the build is then made again from what that recorded. Before handing the
# program over, the script checks that it gives exactly the results of the plain release build.
#   ./scripts/build-sim.sh            set up, train, build and check
#   ./scripts/build-sim.sh --no-check skip the comparison with the release build
set -euo pipefail
cd "$(dirname "$0")/.."
check=1
[ "${1:-}" = "--no-check" ] && check=0
jobs=$(nproc)
dir=build/sim
profile="$PWD/$dir/pgo-profile"

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAPFALL_WERROR=ON -DTAPFALL_BUILD_TESTS=OFF \
  -DTAPFALL_BUILD_BENCH=OFF -DTAPFALL_PGO=GENERATE "-DTAPFALL_PGO_DIR=$profile"
cmake --build "$dir" -j "$jobs" --target tapfall-sim tapfall_assets
rm -rf "$profile"
# The simulator's progress lines go to a log, shown when something goes wrong.
quiet() {
  local log="$dir/build-sim.log"
  "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
}
echo "build-sim: training on the campaign"
quiet "$dir/tools/sim/tapfall-sim" --levels 1-60 --runs 15 --seed 1 --workers "$jobs"

cmake -S . -B "$dir" -DTAPFALL_PGO=USE
cmake --build "$dir" -j "$jobs" --target tapfall-sim tapfall_assets

if [ "$check" = 1 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target tapfall-sim tapfall_assets
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  for b in release sim; do
    quiet "build/$b/tools/sim/tapfall-sim" --levels 1-60 --runs 4 --seed 3 --workers "$jobs" --tsv "$tmp/$b.tsv"
  done
  # Every column but the wall-clock seconds per run must match.
  seconds=$(head -1 "$tmp/sim.tsv" | tr '\t' '\n' | grep -n -x 'wallSecondsPerRun' | cut -d: -f1 || true)
  cutcols() { if [ -n "$seconds" ]; then cut --complement -f "$seconds" "$1"; else cat "$1"; fi; }
  if ! cmp -s <(cutcols "$tmp/release.tsv") <(cutcols "$tmp/sim.tsv"); then
    echo "build-sim: the optimised simulator's results differ from the release build's" >&2
    exit 1
  fi
  echo "build-sim: results match the release build"
fi
echo "build-sim: $dir/tools/sim/tapfall-sim is ready"
