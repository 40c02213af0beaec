#!/usr/bin/env bash
# Menu music: a calm C-major loop, 12 bars at 100 bpm (28.8 s). Music-box melody, soft pad, round
# bass, a quiet bell arpeggio and a soft kick and hat. Reverb tails are folded onto the start.
. "$(dirname "$0")/../lib.sh"
begin "$1"
BEAT=0.6
BARS=12
LEN=$(secs $((BARS * 4)))

# One chord per bar: pad voicing, bass root and fifth, arpeggio tones.
chords=(C Am F G  C Em F G  Am F C G)
declare -A pad=([C]=C4+E4+G4 [Am]=A3+C4+E4 [F]=F3+A3+C4 [G]=G3+B3+D4 [Em]=E3+G3+B3)
declare -A bass=([C]="C3 G2" [Am]="A2 E2" [F]="F2 C3" [G]="G2 D3" [Em]="E2 B2")
declare -A arp=([C]="C5 G4 E5 G4" [Am]="A4 E4 C5 E4" [F]="F4 C5 A4 C5" [G]="G4 D5 B4 D5" [Em]="E4 B4 G4 B4")

melody="E5:1 G5:1 E5:0.5 D5:0.5 C5:1   A4:1 C5:1 E5:1.5 D5:0.5   C5:1 A4:1 F4:0.5 A4:0.5 C5:1
        D5:1.5 B4:0.5 G4:2             E5:1 G5:1 C6:1 B5:0.5 A5:0.5   G5:1.5 E5:0.5 B4:2
        A4:1 C5:1 F5:1 E5:0.5 D5:0.5   D5:2 -:1 G4:1              C5:1 E5:1 A5:1.5 G5:0.5
        F5:1 E5:1 C5:2                 E5:1 D5:0.5 C5:0.5 G4:1 C5:1   D5:2 B4:1 -:1"
pads=""; basses=""; arps=""
for c in "${chords[@]}"; do
  pads+="${pad[$c]}:4 "
  read -r r f <<< "${bass[$c]}"; basses+="$r:2 $f:2 "
  for n in ${arp[$c]}; do arps+="-:0.5 $n:0.5 "; done
done

track lead v_lead "$melody"
track pad  v_pad  "$pads"
track bass v_bass "$basses"
track arp  v_arp  "$arps"
track kick v_kick "$(repeat $((BARS * 2)) 'K:1 -:1')"
track hat  v_hat  "$(repeat $((BARS * 8)) '-:0.25 H:0.25')"

pan lead Lead 0.80 0.70;  pan pad Pad 0.45 0.50;  pan bass Bass 0.55 0.55
pan arp  Arp  0.12 0.20;  pan kick Kick 0.35 0.35; pan hat Hat 0.035 0.05
mix song Lead Pad Bass Arp Kick Hat
fx song song pad 0 3 reverb 45 50 80 20
loop_fold song "$LEN"
finish song -24
