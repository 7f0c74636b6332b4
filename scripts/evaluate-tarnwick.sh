#!/usr/bin/env bash
# Measures how well Tarnwick's example data recognise speech they were not trained on: takes of
# the three commands, of other words and of silence, by voices and at speeds that no training
# take used, each heard through parlomat-cli's listening cycle with Tarnwick's own settings and
# its files. Prints the confusion table (word said against Platinum word 1 of the last ranking),
# the share of command takes recognised correctly and the share of other words and silence
# taken for a command.
#
#   scripts/evaluate-tarnwick.sh [path/to/parlomat-cli]
#   scripts/evaluate-tarnwick.sh --bundled [path/to/parlomat-cli]
#       only hears the bundled takes (data/tarnwick/takes) and prints what each was taken for
#
# And how Tarnwick does on its user's voice, with the spoken digits of three real speakers, each
# trained as their own voice: 1 stands for "windows", 2 for "shutoff", 3 for "reboot"; takes 0 to 2
# of each are trained with parlomat-cli train and lang --add, as a script trains Tarnwick.
# Held-out takes are heard as long recordings with pauses: every "windows" then "shutoff" and
# "windows" then "reboot" (takes 3 to 49, a second apart), and each other digit (takes 10 to 19)
# and some silence and faint hiss, each right after a "windows", where a word taken for a command
# would ask for the shut-down. A request counts for the word it follows.
#
#   scripts/evaluate-tarnwick.sh --voices [DIGITS_FOLDER] [BIN_FOLDER]
#       the real program (BIN_FOLDER/Tarnwick, offscreen, in the measuring dry run), one run per
#       speaker and set of recordings, the speakers side by side: some 13 minutes
#   scripts/evaluate-tarnwick.sh --voices-sweep [DIGITS_FOLDER] [BIN_FOLDER]
#       the same recordings heard by parlomat-cli listen with Tarnwick's settings at the template
#       acceptances 0 to 90, Tarnwick's rules applied to the words it publishes: a few minutes
# Needs sox. KEEP_WORK=1 keeps the recordings, the voices and the programs' output.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=examples
case "${1:-}" in
  --bundled) mode=bundled; shift ;;
  --voices) mode=voices; shift ;;
  --voices-sweep) mode=sweep; shift ;;
esac
if [ $mode = voices ] || [ $mode = sweep ]; then
  digits=$(realpath "${1:-../shared/speech/digits}")
  bin=$(realpath "${2:-build/bin}")
  [ -d "$digits" ] || { echo "no digits in $digits" >&2; exit 2; }
  . data/tarnwick/common.sh
  work=$(mktemp -d)
  trap '[ -n "${KEEP_WORK:-}" ] && echo "work files kept in $work" >&2 || rm -rf "$work"' EXIT
  speakers=(george jackson lucas)
  sets=(shutoff reboot others)
  declare -A digit=([windows]=1 [shutoff]=2 [reboot]=3)
  declare -A request=([shutoff]=shutdown [reboot]=restart)

  sox -n -r 8000 -b 16 -c 1 "$work/pause1.wav" trim 0 1.0
  sox -n -r 8000 -b 16 -c 1 "$work/pause2.wav" trim 0 2.5
  sox -n -r 8000 -b 16 -c 1 "$work/silence.wav" trim 0 5.0
  # Faint hiss, repeatable (-R): a quiet room's microphone.
  sox -R -n -r 8000 -b 16 -c 1 "$work/hiss.wav" synth 5.0 whitenoise vol 0.02

  # voice SPEAKER: trains takes 0 to 2 of each command's digit into $work/SPEAKER/Voice.
  voice() {
    local v="$work/$1/Voice" w
    mkdir -p "$work/$1"
    for w in windows shutoff reboot; do
      "$bin/parlomat-cli" --set Recognition_Method=TEMPLATES train "$v" "$w" \
        "$digits/${digit[$w]}_$1_0.wav" "$digits/${digit[$w]}_$1_1.wav" \
        "$digits/${digit[$w]}_$1_2.wav" >/dev/null
      "$bin/parlomat-cli" lang "$v.Lang" --add "$w" --protocol "$w=100" >/dev/null
    done
  }

  # recording SPEAKER SET: $work/SPEAKER/SET.wav, 16-bit at 8 kHz as the takes are, and
  # SET.items, a line "LABEL START_SECONDS" for each take (and silence) in it.
  recording() {
    local dir="$work/$1" pieces=() labels=() i d j=3 at=0 n
    add() { pieces+=("$2"); labels+=("$1"); }
    add - "$work/pause1.wav"
    case $2 in
      shutoff | reboot)
        for i in $(seq 3 49); do
          add windows "$digits/1_$1_$i.wav"
          add - "$work/pause1.wav"
          add "$2" "$digits/${digit[$2]}_$1_$i.wav"
          add - "$work/pause2.wav"
        done
        ;;
      others)
        # Each after a "windows" (takes 3 to 49 in turn).
        for i in $(seq 10 19); do
          for d in 0 4 5 6 7 8 9; do
            add windows "$digits/1_$1_$j.wav"
            add - "$work/pause1.wav"
            add "other-$d" "$digits/${d}_$1_$i.wav"
            add - "$work/pause2.wav"
            j=$((j == 49 ? 3 : j + 1))
          done
        done
        for d in silence silence silence hiss hiss hiss; do
          add windows "$digits/1_$1_$j.wav"
          add - "$work/pause1.wav"
          add "$d" "$work/$d.wav"
          j=$((j + 1))
        done
        add - "$work/pause2.wav"
        ;;
    esac
    : >"$dir/$2.items"
    for i in "${!pieces[@]}"; do
      [ "${labels[$i]}" = - ] ||
        echo "${labels[$i]} $(awk -v s="$at" 'BEGIN { printf "%.4f", s / 8000 }')" >>"$dir/$2.items"
      n=$(soxi -s "${pieces[$i]}")
      at=$((at + n))
    done
    sox "${pieces[@]}" "$dir/$2.wav"
  }

  # program SPEAKER SET: Tarnwick hears the recording in the measuring dry run; its lines
  # ("SECONDS windows", "SECONDS power-request: shutdown|restart") go to SET.events.
  program() {
    local dir="$work/$1" seconds
    seconds=$(soxi -D "$dir/$2.wav" | awk '{ printf "%d", $1 + 15 }')
    QT_QPA_PLATFORM=offscreen TARNWICK_DRY_RUN=measure TARNWICK_VOICE="$dir/Voice" \
      PARLOMAT_CAPTURE_FILE="$dir/$2.wav" timeout "$seconds" "$bin/Tarnwick" \
      >"$dir/$2.events" 2>/dev/null || true
  }

  # listened SPEAKER SET ACCEPTANCE: parlomat-cli hears the recording with Tarnwick's settings;
  # Tarnwick's rules on the words it publishes give lines as the program's, into SET.events.
  listened() {
    local dir="$work/$1"
    tarnwick_settings "$bin" "$dir/Voice" "$3"
    "$bin/parlomat-cli" "${TARNWICK_SETTINGS[@]}" listen --capture "$dir/$2.wav" --json \
      2>/dev/null |
      sed -n 's/^{"t":\([0-9.]*\),"set":[0-9]*,"platinum":\[{"word":"\([^"]*\)".*/\1 \2/p' |
      awk '$2 == "windows" && !armed { print $1, "windows"; armed = 1; next }
           armed && ($2 == "shutoff" || $2 == "reboot") {
             print $1, "power-request:", ($2 == "shutoff" ? "shutdown" : "restart"); armed = 0 }' \
        >"$dir/$2.events"
  }

  # score SPEAKER SET: "RIGHT OF" for a command set (the pairs whose command gave its request and
  # no other); for the others "ASKED OF ASKED OF", the words, then the silences, followed by a
  # request. Last, how many requests followed a "windows". A request counts for the last take
  # that began at least 0.15 s before it.
  score() {
    local dir="$work/$1"
    awk -v set="$2" -v want="${request[$2]:-}" '
      FNR == NR { label[++n] = $1; start[n] = $2; next }
      $2 == "power-request:" {
        k = 0
        for (i = 1; i <= n; ++i) if (start[i] <= $1 - 0.15) k = i
        asked[k] = asked[k] " " $3
      }
      END {
        for (i = 1; i <= n; ++i) {
          if (label[i] == "windows") { if (asked[i] != "") ++stray; continue }
          quiet = label[i] == "silence" || label[i] == "hiss"
          ++of[quiet]
          if (set != "others") { if (asked[i] == " " want) ++right[0] }
          else if (asked[i] != "") ++right[quiet]
        }
        if (set == "others") printf "%d %d %d %d", right[0], of[0], right[1], of[1]
        else printf "%d %d", right[0], of[0]
        printf " %d\n", stray
      }' "$dir/$2.items" "$dir/$2.events"
  }

  for s in "${speakers[@]}"; do
    voice "$s"
    for set in "${sets[@]}"; do recording "$s" "$set"; done
  done

  # table: one row per speaker and a total, from $work/SPEAKER/SET.score.
  table() {
    local s set line stray=0 k r o
    local -a v
    declare -A sum
    share() { awk -v r="$1" -v o="$2" 'BEGIN { printf "%d of %d (%.1f %%)", r, o, 100 * r / o }'; }
    echo "| speaker | windows, shutoff: right | windows, reboot: right |" \
      "windows, other word: requests | windows, silence: requests |"
    echo "|---|---:|---:|---:|---:|"
    for s in "${speakers[@]}"; do
      line="| $s |"
      for set in "${sets[@]}"; do
        read -r -a v <"$work/$s/$set.score"
        stray=$((stray + v[${#v[@]} - 1]))
        for k in $(seq 0 $((${#v[@]} - 2))); do sum[$set,$k]=$((${sum[$set,$k]:-0} + v[k])); done
        line+=" $(share "${v[0]}" "${v[1]}") |"
        [ "$set" = others ] && line+=" $(share "${v[2]}" "${v[3]}") |"
      done
      echo "$line"
    done
    line="| all |"
    for set in "${sets[@]}"; do
      line+=" $(share "${sum[$set,0]}" "${sum[$set,1]}") |"
      [ "$set" = others ] && line+=" $(share "${sum[$set,2]}" "${sum[$set,3]}") |"
    done
    echo "$line"
    r=$((sum[shutoff,0] + sum[reboot,0])) o=$((sum[shutoff,1] + sum[reboot,1]))
    echo
    echo "commands right: $(share "$r" "$o")"
    echo "requests for other words: $(share "${sum[others,0]}" "${sum[others,1]}")"
    echo "requests for silence: $(share "${sum[others,2]}" "${sum[others,3]}")"
    echo "requests right after a \"windows\" (one taken for a command): $stray"
  }

  if [ $mode = voices ]; then
    for set in "${sets[@]}"; do
      for s in "${speakers[@]}"; do program "$s" "$set" & done
      wait
      for s in "${speakers[@]}"; do score "$s" "$set" >"$work/$s/$set.score"; done
    done
    echo "Tarnwick at its template acceptance, each speaker's held-out takes:"
    echo
    table
  else
    for a in 0 10 20 30 40 50 60 70 80 90; do
      for s in "${speakers[@]}"; do
        for set in "${sets[@]}"; do
          listened "$s" "$set" "$a"
          score "$s" "$set" >"$work/$s/$set.score"
        done
      done
      echo "### Template_Acceptance $a"
      echo
      table
      echo
    done
  fi
  exit 0
fi

bundled=no
[ $mode = bundled ] && bundled=yes
cli=${1:-build/bin/parlomat-cli}
data=data/tarnwick/examples
. data/tarnwick/common.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

commands=(windows shutoff reboot)
others=(hello computer music open cancel)
# Voices (variants) and speeds absent from data/tarnwick/make-data.sh's training.
voices=("en-gb-x-rp+f3 135 65" "en-us+m4 185 40" "en+klatt2 165 50" "en-gb+Andy 145 45"
  "en-us+Annie 195 70" "en-gb-x-gbcwmd+m8 130 30" "en-gb-x-rp+Alex 165 55" "en-us-nyc+f3 185 60"
  "en-us+Lee 145 50" "en-gb+Steph 165 70" "en-us-nyc+Paul 135 40" "en+klatt4 185 55"
  "en-gb-x-rp+Linda 145 75" "en-029+Max 195 45" "en-gb-scotland+Ed 165 35" "en-us+Auntie 130 65")

tarnwick_settings "$data"

# recognised WAV: Platinum word 1 of the last ranking, or nothing when nothing was ranked.
recognised() {
  "$cli" "${TARNWICK_SETTINGS[@]}" listen --capture "$1" --json 2>/dev/null | tail -n 1 |
    sed -n 's/^{"t":[0-9.]*,"set":[0-9]*,"platinum":\[{"word":"\([^"]*\)".*/\1/p'
}

if [ $bundled = yes ]; then
  for take in data/tarnwick/takes/*.wav; do
    echo "$take (the word \"$(basename "$take" .wav)\", a voice left out of training):" \
      "Platinum word 1 \"$(recognised "$take")\""
  done
  exit 0
fi

declare -A count
row() {  # row SAID WAV
  local got
  got=$(recognised "$2")
  case "$got" in windows | shutoff | reboot) ;; *) got=nothing ;; esac
  count[$1,$got]=$((${count[$1,$got]:-0} + 1))
}

for v in "${voices[@]}"; do
  for w in "${commands[@]}"; do
    make_take "$w" "$v" "$work/take.wav"
    row "$w" "$work/take.wav"
  done
  for w in "${others[@]}"; do
    make_take "$w" "$v" "$work/take.wav"
    row "other word" "$work/take.wav"
  done
done
# Silence: a still room, and a faint hiss (repeatable noise, -R).
for seconds in 1 2 4; do
  sox -n -D -r 22050 -b 8 -e unsigned-integer -c 1 "$work/take.wav" trim 0 "$seconds"
  row silence "$work/take.wav"
  sox -R -n -D -r 22050 -b 8 -e unsigned-integer -c 1 "$work/take.wav" synth "$seconds" whitenoise vol 0.05
  row silence "$work/take.wav"
done

columns=(windows shutoff reboot nothing)
echo "| said \\ Platinum word 1 | ${columns[*]/%/ |}"
echo "|---|---:|---:|---:|---:|"
for said in windows shutoff reboot "other word" silence; do
  line="| $said |"
  for c in "${columns[@]}"; do line+=" ${count[$said,$c]:-0} |"; done
  echo "$line"
done

right=0 commandTakes=0 wrong=0 otherTakes=0
for said in "${commands[@]}"; do
  right=$((right + ${count[$said,$said]:-0}))
  for c in "${columns[@]}"; do commandTakes=$((commandTakes + ${count[$said,$c]:-0})); done
done
for said in "other word" silence; do
  for c in "${columns[@]}"; do
    otherTakes=$((otherTakes + ${count[$said,$c]:-0}))
    [ "$c" = nothing ] || wrong=$((wrong + ${count[$said,$c]:-0}))
  done
done
echo
echo "commands recognised correctly: $right of $commandTakes ($((100 * right / commandTakes)) %)"
echo "other words and silence taken for a command: $wrong of $otherTakes ($((100 * wrong / otherTakes)) %)"
