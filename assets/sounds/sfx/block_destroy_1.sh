#!/usr/bin/env bash
# Soft pop, variant 1 (pitch 640:230 Hz): falling sine bloop over a tiny breathy click.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer body  synth 0.15 sine 640:230 fade q 0.003 0.15 0.12
layer air   synth 0.05 pinknoise gain -8 highpass 2500 fade q 0.002 0.05 0.045 gain -14
layer click synth 0.012 sine 2000 fade q 0.001 0.012 0.01 gain -8
mix out body air click
finish out -19
