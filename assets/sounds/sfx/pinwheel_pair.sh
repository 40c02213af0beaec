#!/usr/bin/env bash
# Two pinwheels: a bigger double whirr that ends in a bright chord.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer whir1 synth 1.0 sawtooth 160:640 gain -8 lowpass 1800 tremolo 26 70 fade q 0.05 1.0 0.4
layer whir2 synth 1.0 sawtooth 240:960 gain -8 lowpass 2400 tremolo 19 70 fade q 0.05 1.0 0.4 gain -3
layer air   synth 1.0 pinknoise gain -8 highpass 1200 tremolo 26 60 fade q 0.1 1.0 0.5 gain -8
layer c1    synth 0.5 sine 1046.5 fade q 0.005 0.5 0.45 pad 0.7 gain -4
layer c2    synth 0.5 sine 1318.5 fade q 0.005 0.5 0.45 pad 0.7 gain -4
layer c3    synth 0.5 sine 1568.0 fade q 0.005 0.5 0.45 pad 0.7 gain -4
mix out whir1 whir2 air c1 c2 c3
fx out out trim 0 1.2 fade q 0 1.2 0.2
finish out -19
