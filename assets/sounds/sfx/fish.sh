#!/usr/bin/env bash
# Fish: three quick rising bubble blips.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer b1 synth 0.07 sine 380:980 fade q 0.002 0.07 0.04
layer b2 synth 0.07 sine 460:1180 fade q 0.002 0.07 0.04 pad 0.09
layer b3 synth 0.09 sine 560:1450 fade q 0.002 0.09 0.05 pad 0.18
mix out b1 b2 b3
fx out out pad 0 0.5 reverb 20 40 30
fx out out trim 0 0.45 fade q 0 0.4 0.1
finish out -20
