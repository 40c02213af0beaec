#!/usr/bin/env bash
# Rocket: a rising whoosh of filtered noise with a tonal sweep.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer hiss  synth 0.6 pinknoise gain -8 highpass 700 lowpass 6000 fade q 0.05 0.6 0.4
layer sweep synth 0.6 sine 260:1400 fade q 0.04 0.6 0.35 gain -8
layer buzz  synth 0.6 sawtooth 90:180 gain -8 lowpass 700 fade q 0.02 0.6 0.4 gain -14
mix out hiss sweep buzz
finish out -20
