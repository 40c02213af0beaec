#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the optimised game and starts it. Extra arguments go to the
# game (see --help): ./scripts/play.sh --level 5
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/src/app/tapfall "$@"
