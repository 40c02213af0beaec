#!/usr/bin/env bash
# Popup opens: a soft upward blip with a puff of air.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer tone synth 0.18 sine 420:880 fade q 0.01 0.18 0.1
layer air  synth 0.18 pinknoise gain -8 highpass 2000 fade q 0.05 0.18 0.12 gain -14
mix out tone air
finish out -20
