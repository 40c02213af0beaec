#!/usr/bin/env bash
# Pinwheel: a whirring spin that rises, with sparkles on top.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer whir synth 0.8 sawtooth 180:520 gain -8 lowpass 1500 tremolo 22 70 fade q 0.05 0.8 0.35
layer air  synth 0.8 pinknoise gain -8 highpass 1500 tremolo 22 60 fade q 0.1 0.8 0.4 gain -8
layer s1   synth 0.2 sine 2637 fade q 0.002 0.2 0.18 pad 0.30 gain -8
layer s2   synth 0.2 sine 3136 fade q 0.002 0.2 0.18 pad 0.45 gain -8
mix out whir air s1 s2
finish out -20
