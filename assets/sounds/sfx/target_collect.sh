#!/usr/bin/env bash
# A target piece arrives: a short bright ding.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer d1 synth 0.3 sine 1318.5 fade q 0.002 0.3 0.27
layer d2 synth 0.2 sine 2637 fade q 0.002 0.2 0.18 gain -9
layer d3 synth 0.1 sine 3951 fade q 0.002 0.1 0.09 gain -16
mix out d1 d2 d3
finish out -20
