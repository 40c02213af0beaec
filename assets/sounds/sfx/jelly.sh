#!/usr/bin/env bash
# Jelly: a wobbly wet squelch.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer wob synth 0.3 sine 340:150 tremolo 18 60 fade q 0.005 0.3 0.22
layer wet synth 0.12 pinknoise gain -8 lowpass 1200 fade q 0.004 0.12 0.1 gain -6
mix out wob wet
finish out -20
