#!/usr/bin/env bash
# A life refills: two warm rising chime notes.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer a  synth 0.3 sine 587.33 fade q 0.005 0.3 0.25
layer ah synth 0.2 sine 1174.7 fade q 0.005 0.2 0.18 gain -10
layer b  synth 0.45 sine 880.0 fade q 0.005 0.45 0.4 pad 0.15
layer bh synth 0.3 sine 1760 fade q 0.005 0.3 0.28 pad 0.15 gain -10
mix out a ah b bh
fx out out pad 0 0.5 reverb 20 50 30
fx out out trim 0 0.7 fade q 0 0.7 0.1
finish out -20
