#!/usr/bin/env bash
# Lose: a soft, slow descending line that settles low, a gentle 'aww'.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer n1 synth 0.35 triangle 392.0 lowpass 1500 fade q 0.01 0.35 0.1
layer n2 synth 0.35 triangle 369.99 lowpass 1500 fade q 0.01 0.35 0.1 pad 0.33
layer n3 synth 0.35 triangle 349.23 lowpass 1500 fade q 0.01 0.35 0.1 pad 0.66
layer n4 synth 0.7 triangle 329.63 lowpass 1500 tremolo 5 30 fade q 0.01 0.7 0.5 pad 0.99
mix out n1 n2 n3 n4
fx out out trim 0 1.45 fade q 0 1.45 0.2
finish out -20
