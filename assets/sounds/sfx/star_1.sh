#!/usr/bin/env bash
# Star 1: a bell chime at 1318.5 Hz (each star a step higher), with a soft overtone.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer fund synth 0.8 sine 1318.5 fade q 0.002 0.8 0.75
layer oct  synth 0.5 sine 2637.0 fade q 0.002 0.5 0.48 gain -10
layer inh  synth 0.25 sine 3639.1 fade q 0.002 0.25 0.24 gain -16
mix out fund oct inh
fx out out pad 0 0.5 reverb 25 50 40
fx out out trim 0 0.9 fade q 0 0.9 0.2
finish out -20
