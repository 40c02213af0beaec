#!/usr/bin/env bash
# Win: a bright rising fanfare arpeggio that lands on a held major chord.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer a1 synth 0.2 triangle 523.25 fade q 0.005 0.2 0.1
layer a2 synth 0.2 triangle 659.25 fade q 0.005 0.2 0.1 pad 0.13
layer a3 synth 0.2 triangle 783.99 fade q 0.005 0.2 0.1 pad 0.26
layer c1 synth 1.0 triangle 1046.5 fade q 0.01 1.0 0.7 pad 0.39
layer c2 synth 1.0 triangle 783.99 fade q 0.01 1.0 0.7 pad 0.39 gain -3
layer c3 synth 1.0 triangle 659.25 fade q 0.01 1.0 0.7 pad 0.39 gain -3
layer c4 synth 1.0 sine 261.63 fade q 0.01 1.0 0.7 pad 0.39 gain -2
mix out a1 a2 a3 c1 c2 c3 c4
fx out out pad 0 0.5 reverb 30 50 50
fx out out trim 0 1.5 fade q 0 1.5 0.3
finish out -19
