#!/usr/bin/env bash
# Soft pop (the default destruction sound): falling sine bloop over a tiny breathy click.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer body  synth 0.16 sine 720:260 fade q 0.003 0.16 0.13
layer air   synth 0.05 pinknoise gain -8 highpass 2500 fade q 0.002 0.05 0.045 gain -14
layer click synth 0.012 sine 1900 fade q 0.001 0.012 0.01 gain -8
mix out body air click
finish out -19
