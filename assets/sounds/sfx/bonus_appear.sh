#!/usr/bin/env bash
# A bonus appears: quick rising sparkle arpeggio with a soft shimmer.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer n1 synth 0.25 sine 1046.5 fade q 0.002 0.25 0.22
layer n2 synth 0.25 sine 1318.5 fade q 0.002 0.25 0.22 pad 0.06
layer n3 synth 0.25 sine 1568.0 fade q 0.002 0.25 0.22 pad 0.12
layer n4 synth 0.30 sine 2093.0 fade q 0.002 0.30 0.27 pad 0.18
layer sh synth 0.45 whitenoise gain -8 highpass 6000 fade q 0.1 0.45 0.3 gain -20
mix out n1 n2 n3 n4 sh
fx out out pad 0 0.5 reverb 20 50 30
fx out out trim 0 0.55 fade q 0 0.55 0.15
finish out -20
