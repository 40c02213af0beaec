#!/usr/bin/env bash
# Combo: a fast rising arpeggio with a sparkle on the top note.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer n1 synth 0.15 square 659.25 gain -8 lowpass 3000 fade q 0.003 0.15 0.1 gain -6
layer n2 synth 0.15 square 783.99 gain -8 lowpass 3000 fade q 0.003 0.15 0.1 pad 0.07 gain -6
layer n3 synth 0.15 square 987.77 gain -8 lowpass 3000 fade q 0.003 0.15 0.1 pad 0.14 gain -6
layer n4 synth 0.35 square 1318.5 gain -8 lowpass 3000 fade q 0.003 0.35 0.3 pad 0.21 gain -6
layer sp synth 0.3 sine 2637 fade q 0.002 0.3 0.28 pad 0.21 gain -6
mix out n1 n2 n3 n4 sp
fx out out pad 0 0.5 reverb 20 50 30
fx out out trim 0 0.65 fade q 0 0.65 0.1
finish out -20
