#!/usr/bin/env bash
# Level music: a light, bouncy F-major loop, 16 bars at 150 bpm (25.6 s). Music-box melody, pad,
# walking bass, bell arpeggio, soft kick, clap and hats. Reverb tails are folded onto the start.
. "$(dirname "$0")/../lib.sh"
begin "$1"
BEAT=0.4
BARS=16
LEN=$(secs $((BARS * 4)))

chords=(F Dm Bb C  F Dm Gm C  Dm Bb F C  Bb C F C)
declare -A pad=([F]=F3+A3+C4 [Dm]=D3+F3+A3 [Bb]=Bb2+D3+F3 [C]=C3+E3+G3 [Gm]=G3+Bb3+D4)
declare -A bass=([F]="F2 C3 A2 C3" [Dm]="D2 A2 F2 A2" [Bb]="Bb1 F2 D2 F2" [C]="C2 G2 E2 G2" [Gm]="G2 D3 Bb2 D3")
declare -A arp=([F]="F4 A4 C5 A4" [Dm]="D4 F4 A4 F4" [Bb]="Bb3 D4 F4 D4" [C]="C4 E4 G4 E4" [Gm]="G4 Bb4 D5 Bb4")

melody="C5:0.5 F5:0.5 A5:1 G5:0.5 F5:0.5 C5:1         D5:0.5 F5:0.5 A5:1 G5:1 F5:1
        D5:1 F5:0.5 D5:0.5 Bb4:1 D5:1                C5:0.5 D5:0.5 E5:0.5 F5:0.5 G5:2
        A5:1 C6:0.5 A5:0.5 G5:0.5 F5:0.5 C5:1        D5:0.5 E5:0.5 F5:1 A5:1 F5:1
        G5:1 Bb5:0.5 A5:0.5 G5:1 D5:1                E5:1.5 D5:0.5 C5:2
        F5:0.5 E5:0.5 D5:1 A4:1 D5:1                 F5:1 D5:0.5 F5:0.5 Bb5:2
        A5:0.5 G5:0.5 F5:0.5 C5:0.5 A4:1 C5:1        G4:1 C5:1 E5:1 G5:1
        F5:1 D5:1 Bb4:0.5 D5:0.5 F5:1                E5:1 G5:1 C6:1 Bb5:1
        A5:1.5 G5:0.5 F5:1 C5:1                      D5:0.5 E5:0.5 G5:1 E5:1 -:1"
pads=""; basses=""; arps=""
for c in "${chords[@]}"; do
  pads+="${pad[$c]}:4 "
  for n in ${bass[$c]}; do basses+="$n:1 "; done
  for n in ${arp[$c]}; do arps+="$n:0.5 -:0.5 "; done
done

track lead v_lead "$melody"
track pad  v_pad  "$pads"
track bass v_bass "$basses"
track arp  v_arp  "$arps"
track kick v_kick "$(repeat $((BARS * 2)) 'K:1 -:1')"
track clap v_clap "$(repeat $((BARS * 2)) '-:1 C:1')"
track hat  v_hat  "$(repeat $((BARS * 4)) '-:0.5 H:0.5')"

pan lead Lead 0.75 0.80;  pan pad Pad 0.40 0.36;  pan bass Bass 0.60 0.60
pan arp  Arp  0.20 0.10;  pan kick Kick 0.45 0.45; pan clap Clap 0.10 0.12; pan hat Hat 0.05 0.035
mix song Lead Pad Bass Arp Kick Clap Hat
fx song song pad 0 3 reverb 35 50 70 15
loop_fold song "$LEN"
finish song -24
