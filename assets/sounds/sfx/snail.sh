#!/usr/bin/env bash
# Snail: a cute little 'boing' squeak with vibrato.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer up   synth 0.12 sine 520:900 fade q 0.005 0.12 0.02
layer down synth 0.22 sine 900:640 tremolo 14 40 fade q 0.002 0.22 0.18 pad 0.12
mix out up down
finish out -20
