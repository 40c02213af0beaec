#!/usr/bin/env bash
# Interface click: a short bright tick with a hint of body.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer tick synth 0.035 sine 2200:1400 fade q 0.001 0.035 0.03
layer body synth 0.06 sine 520:380 fade q 0.002 0.06 0.05 gain -6
layer air  synth 0.02 whitenoise gain -8 highpass 4000 fade q 0.001 0.02 0.018 gain -16
mix out tick body air
finish out -21
