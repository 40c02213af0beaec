#!/usr/bin/env bash
# No match: two short soft descending tones, a gentle 'uh-oh'.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer a synth 0.14 triangle 392 lowpass 1800 fade q 0.005 0.14 0.06
layer b synth 0.22 triangle 311 lowpass 1800 fade q 0.005 0.22 0.16 pad 0.16
mix out a b
finish out -20
