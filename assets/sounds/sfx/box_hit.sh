#!/usr/bin/env bash
# Box hit: a hollow wooden knock.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer knock synth 0.14 sine 240:170 fade q 0.001 0.14 0.12
layer wood  synth 0.08 pinknoise gain -8 bandpass 900 300h fade q 0.001 0.08 0.07 gain 6
layer tap   synth 0.03 sine 1250 fade q 0.001 0.03 0.028 gain -6
mix out knock wood tap
finish out -19
