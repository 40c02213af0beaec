#!/usr/bin/env bash
# Reward: a magical upward glissando that blooms into a shimmering chord.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer gl  synth 0.5 sine 523:2093 fade q 0.02 0.5 0.1 gain -4
layer c1  synth 0.9 sine 1046.5 tremolo 7 20 fade q 0.01 0.9 0.7 pad 0.45
layer c2  synth 0.9 sine 1318.5 tremolo 7 20 fade q 0.01 0.9 0.7 pad 0.45 gain -2
layer c3  synth 0.9 sine 1568.0 tremolo 7 20 fade q 0.01 0.9 0.7 pad 0.45 gain -2
layer sh  synth 1.0 whitenoise gain -8 highpass 7000 tremolo 11 80 fade q 0.2 1.0 0.6 pad 0.3 gain -18
mix out gl c1 c2 c3 sh
fx out out pad 0 0.5 reverb 30 50 50
fx out out trim 0 1.4 fade q 0 1.4 0.3
finish out -20
