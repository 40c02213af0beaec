#!/usr/bin/env bash
# Cash: a metallic 'ka-ching' of two bright bell tones after a short shuffle.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer shuf synth 0.08 whitenoise gain -8 highpass 3000 fade q 0.002 0.08 0.06 gain -8
layer b1   synth 0.5 sine 1975.5 fade q 0.002 0.5 0.46 pad 0.06
layer b1h  synth 0.3 sine 5451 fade q 0.002 0.3 0.28 pad 0.06 gain -12
layer b2   synth 0.6 sine 2637.0 fade q 0.002 0.6 0.56 pad 0.16
layer b2h  synth 0.3 sine 7278 fade q 0.002 0.3 0.28 pad 0.16 gain -12
mix out shuf b1 b1h b2 b2h
finish out -20
