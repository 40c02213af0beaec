# Helpers for the sound recipes. A recipe is a bash script run as `bash recipe.sh OUT`:
#   . "$(dirname "$0")/../lib.sh"
#   begin "$1"                                   # temporary work folder, output path
#   layer a synth 0.2 sine 600:200 fade q 0.005 0.2 0.15   # sox -n ... : one synthesised layer
#   layer b synth 0.1 pinknoise highpass 3000 fade 0 0.1 0.1 delay 0.02   # more layers, with effects
#   mix out a b                                  # sum layers (scaled by 1/n, so the sum cannot clip)
#   finish out -20                               # level to -20 dB RMS (peak capped), write 16-bit
# Work files are 32-bit float so nothing clips before finish sets the level.
set -euo pipefail
SOX=${SOX:-sox}
RATE=44100

begin() {
  OUT=$1
  W=$(mktemp -d)
  trap 'rm -rf "$W"' EXIT
}

# layer NAME SOX-EFFECTS... : render `sox -n` through the effects into a mono layer.
layer() {
  local name=$1; shift
  "$SOX" -n -r $RATE -c 1 -e floating-point -b 32 "$W/$name.wav" "$@"
}

# fx OUT IN EFFECTS... : run a layer through more effects.
fx() {
  local o=$1 i=$2; shift 2
  "$SOX" "$W/$i.wav" -e floating-point -b 32 "$W/$o.tmp.wav" "$@"
  mv "$W/$o.tmp.wav" "$W/$o.wav"
}

# mix OUT IN... : sum layers of any length (shorter ones end in silence), each scaled by 1/n so
# the sum cannot clip; finish sets the final level anyway.
mix() {
  local o=$1; shift
  local args=() i
  for i in "$@"; do args+=("$W/$i.wav"); done
  if [ $# -eq 1 ]; then cp "$W/$1.wav" "$W/$o.tmp.wav"
  else "$SOX" -m "${args[@]}" -e floating-point -b 32 "$W/$o.tmp.wav"; fi
  mv "$W/$o.tmp.wav" "$W/$o.wav"
}

# cat_layers OUT IN... : play layers one after the other.
cat_layers() {
  local o=$1; shift
  local args=() i
  for i in "$@"; do args+=("$W/$i.wav"); done
  if [ $# -eq 1 ]; then cp "${args[0]}" "$W/$o.tmp.wav"
  else "$SOX" "${args[@]}" -e floating-point -b 32 "$W/$o.tmp.wav"; fi
  mv "$W/$o.tmp.wav" "$W/$o.wav"
}

# level IN : prints "RMS_dB PEAK_dB" of a layer (overall, all channels).
level() {
  "$SOX" "$W/$1.wav" -n stats 2>&1 | awk '/^RMS lev dB/ {r=$4} /^Pk lev dB/ {p=$4} END {print r, p}'
}

# finish IN TARGET_RMS_DB [EXTRA OUTPUT OPTIONS] : gain to the target RMS, but never let the peak
# pass -1.5 dBFS; write OUT at 44.1 kHz 16-bit (ogg when OUT ends in .ogg).
finish() {
  local i=$1 target=$2; shift 2
  local r p g
  read -r r p < <(level "$i")
  g=$(awk -v t="$target" -v r="$r" -v p="$p" 'BEGIN { g = t - r; if (p + g > -1.5) g = -1.5 - p; printf "%.2f", g }')
  case "$OUT" in
    *.ogg) "$SOX" "$W/$i.wav" -r $RATE -C 5 "$@" "$OUT" gain "$g" ;;
    *)     "$SOX" "$W/$i.wav" -D -r $RATE -b 16 -e signed-integer "$@" "$OUT" gain "$g" ;;
  esac
}

# --- Notes for the music ---------------------------------------------------------------------
# freq NOTE : frequency in Hz of a note name such as C4, F#3, Bb5 (A4 = 440).
freq() {
  awk -v n="$1" 'BEGIN {
    split("C C# D D# E F F# G G# A A# B", names, " ")
    for (k = 1; k <= 12; k++) idx[names[k]] = k - 1
    idx["Db"] = 1; idx["Eb"] = 3; idx["Gb"] = 6; idx["Ab"] = 8; idx["Bb"] = 10
    o = substr(n, length(n), 1); p = substr(n, 1, length(n) - 1)
    semis = idx[p] + 12 * (o + 1) - 69
    printf "%.3f", 440 * exp(log(2) * semis / 12)
  }'
}

# secs BEATS : duration in seconds of a number of beats at $BEAT seconds a beat.
secs() { awk -v b="$1" -v s="$BEAT" 'BEGIN { printf "%.4f", b * s }'; }

# track NAME VOICE "NOTE:BEATS NOTE:BEATS ..." : a line of notes played one after another by the
# voice function VOICE (called as VOICE OUTFILE SECONDS NOTE...). "-" is a rest; "C4+E4+G4" a chord.
track() {
  local name=$1 voice=$2 seq=$3 k=0 tok note beats d files=()
  for tok in $seq; do
    note=${tok%%:*}; beats=${tok##*:}; d=$(secs "$beats")
    local f="$W/${name}_$(printf %04d $k).wav"
    if [ "$note" = "-" ]; then
      "$SOX" -n -r $RATE -c 1 -e floating-point -b 32 "$f" trim 0 "$d"
    else
      "$voice" "$f" "$d" ${note//+/ }
    fi
    files+=("$f"); k=$((k + 1))
  done
  "$SOX" "${files[@]}" -e floating-point -b 32 "$W/$name.wav"
  rm -f "${files[@]}"
}

# loop_fold IN SECONDS : make IN a seamless loop of exactly SECONDS by adding whatever rings past
# the end (reverb, long notes) back onto the start.
loop_fold() {
  local i=$1 len=$2
  "$SOX" "$W/$i.wav" "$W/$i.head.wav" trim 0 "$len"
  "$SOX" "$W/$i.wav" "$W/$i.tail.wav" trim "$len"
  "$SOX" -m -v 1 "$W/$i.head.wav" -v 1 "$W/$i.tail.wav" -e floating-point -b 32 "$W/$i.tmp.wav" trim 0 "$len"
  mv "$W/$i.tmp.wav" "$W/$i.wav"
  rm -f "$W/$i.head.wav" "$W/$i.tail.wav"
}

# --- Voices for `track` (VOICE OUTFILE SECONDS NOTE...) ---------------------------------------
_sub() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a - b }'; }

# _notes OUTFILE SECONDS RENDER NOTE... : render each note with RENDER (gets file, seconds, Hz), mix.
_notes() {
  local f=$1 d=$2 render=$3 n k=0 parts=(); shift 3
  for n in "$@"; do
    "$render" "$f.$k.wav" "$d" "$(freq "$n")"; parts+=("$f.$k.wav"); k=$((k + 1))
  done
  if [ $k -eq 1 ]; then mv "${parts[0]}" "$f"; else "$SOX" -m "${parts[@]}" -e floating-point -b 32 "$f"; rm -f "${parts[@]}"; fi
}
_raw() { "$SOX" -n -r $RATE -c 1 -e floating-point -b 32 "$@"; }

# Lead: a soft plucked music-box tone (pluck plus a sine an octave up), cut cleanly at the slot end.
_lead1() { local h; h=$(awk -v f="$3" 'BEGIN{print f*2}')
  _raw "$1.a.wav" synth "$2" pluck "$3" fade q 0.004 "$2" 0.03
  _raw "$1.b.wav" synth "$2" sine "$h" fade q 0.004 "$2" "$(_sub "$2" 0.01)" gain -14
  "$SOX" -m "$1.a.wav" "$1.b.wav" -e floating-point -b 32 "$1"; rm -f "$1.a.wav" "$1.b.wav"; }
v_lead() { _notes "$1" "$2" _lead1 "${@:3}"; }

# Pad: two slightly detuned sines per note, slow swell in and out (a chord per slot).
_pad1() { local g; g=$(awk -v f="$3" 'BEGIN{print f*1.004}')
  _raw "$1" synth "$2" sine "$3" sine "$g" channels 1 lowpass 2000 fade h 0.25 "$2" 0.45; }
v_pad() { _notes "$1" "$2" _pad1 "${@:3}"; }

# Bass: a round triangle note with a gentle decay.
_bass1() { _raw "$1" synth "$2" triangle "$3" lowpass 500 fade q 0.01 "$2" "$(_sub "$2" 0.05)"; }
v_bass() { _notes "$1" "$2" _bass1 "${@:3}"; }

# Arp: a quiet bell (sine with a short inharmonic overtone).
_arp1() { local h; h=$(awk -v f="$3" 'BEGIN{print f*3}')
  _raw "$1.a.wav" synth "$2" sine "$3" fade q 0.003 "$2" "$(_sub "$2" 0.006)"
  _raw "$1.b.wav" synth "$2" sine "$h" fade q 0.003 "$2" "$(_sub "$2" 0.006)" gain -18
  "$SOX" -m "$1.a.wav" "$1.b.wav" -e floating-point -b 32 "$1"; rm -f "$1.a.wav" "$1.b.wav"; }
v_arp() { _notes "$1" "$2" _arp1 "${@:3}"; }

# Percussion (the note name is ignored): soft kick, hat, clap; each padded with silence to its slot.
v_kick() { _raw "$1" synth 0.2 sine 100:42 fade q 0.002 0.2 0.18 pad 0 "$(_sub "$2" 0.2)"; }
v_hat()  { _raw "$1" synth 0.05 whitenoise gain -8 highpass 7000 fade q 0.001 0.05 0.045 pad 0 "$(_sub "$2" 0.05)"; }
v_clap() { _raw "$1" synth 0.12 pinknoise gain -8 bandpass 1500 800h fade q 0.002 0.12 0.11 pad 0 "$(_sub "$2" 0.12)"; }

# repeat N "TEXT" : TEXT N times (for percussion patterns).
repeat() { local k; for ((k = 0; k < $1; k++)); do printf '%s ' "$2"; done; }

# pan IN OUT LEFT RIGHT : mono layer to a stereo layer with the two channel gains.
pan() { "$SOX" "$W/$1.wav" -e floating-point -b 32 "$W/$2.wav" remix "1v$3" "1v$4"; }
