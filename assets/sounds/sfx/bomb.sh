#!/usr/bin/env bash
# Bomb: a deep thump, a noisy blast that rolls off, a little sub rumble.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer thump  synth 0.5 sine 120:38 fade q 0.002 0.5 0.42
layer blast  synth 0.9 brownnoise gain -8 lowpass 900 fade q 0.003 0.9 0.85
layer crack  synth 0.12 whitenoise gain -8 lowpass 5000 highpass 600 fade q 0.001 0.12 0.11 gain -6
layer rumble synth 1.0 brownnoise gain -8 lowpass 160 fade q 0.05 1.0 0.8
mix out thump blast crack rumble
fx out out pad 0 0.5 reverb 30 50 40
fx out out trim 0 1.1 fade q 0 1.1 0.3
finish out -18
