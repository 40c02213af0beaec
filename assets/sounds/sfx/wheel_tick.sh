#!/usr/bin/env bash
# Wheel pointer tick: a tiny dry plastic click.
. "$(dirname "$0")/../lib.sh"
begin "$1"
layer tick synth 0.03 sine 1600:900 fade q 0.0005 0.03 0.028
layer snap synth 0.015 whitenoise gain -8 highpass 3000 fade q 0.0005 0.015 0.014 gain -6
mix out tick snap
finish out -22
