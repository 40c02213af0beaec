#!/usr/bin/env bash
# Swoosh: a quick airy pass of filtered noise.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer air  synth 0.35 pinknoise gain -8 highpass 900 lowpass 7000 fade q 0.15 0.35 0.2
layer body synth 0.35 brownnoise gain -8 highpass 200 lowpass 900 fade q 0.15 0.35 0.2 gain -6
mix out air body
finish out -20
