#!/usr/bin/env bash
# Measures both ways of recognising on real voices: the spoken digits of three speakers (8 kHz,
# 16-bit), each speaker on their own, as a user trains their own voice. Everything goes through
# parlomat-cli: `train` with takes 0..N-1 of each digit, `recognise` on takes 10..19 (100 a
# speaker), the Golden string being the answer (a refused or empty answer is wrong).
#
#   scripts/evaluate-digits.sh [DIGITS_FOLDER] [path/to/parlomat-cli]
#
# Prints, as Markdown tables:
# - accuracy per speaker and overall, for 1, 3 and 5 takes a digit, at the recorded level, with
#   every take 20 dB quieter (a quiet microphone), and with the test takes 20 dB quieter than the
#   training takes (trained loud, spoken softly); templates and spectral valleys;
# - rejection: digits 0..6 trained with 5 takes, takes of 7..9 must be refused: the share of
#   unknown words accepted and of known words refused, over the acceptance levels;
# - a long recording per speaker: 30 test takes with a second of faint noise between them, through
#   `recognise` (the words it splits it into, how many are wrong) and through `listen --capture`
#   (each word published, and how long after its end).
# Needs sox (scripts/deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
digits=$(realpath "${1:-../shared/speech/digits}")
cli=$(realpath "${2:-build/bin/parlomat-cli}")
speakers=(george jackson lucas)
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] && echo "work files kept in $work" >&2 || rm -rf "$work"' EXIT
[ -d "$digits" ] || { echo "no digits in $digits" >&2; exit 2; }

# take DIGIT SPEAKER INDEX LEVEL: the take's file, at its recorded level ("loud"), 20 dB quieter
# ("quiet", the 16-bit samples scaled by 0.1 before the 8-bit conversion), or made as loud as it
# can be ("normalised", its peak at -1 dB of full scale).
take() {
  local f="$digits/$1_$2_$3.wav"
  local effect=()
  [ "$4" = quiet ] && effect=(vol 0.1)
  [ "$4" = normalised ] && effect=(norm -1)
  if [ ${#effect[@]} -gt 0 ]; then
    local q="$work/$4/$1_$2_$3.wav"
    [ -f "$q" ] || { mkdir -p "$work/$4"; sox -D "$f" "$q" "${effect[@]}"; }
    f=$q
  fi
  echo "$f"
}

# train METHOD VOCAB SPEAKER TAKES LEVEL DIGITS...: takes 0..TAKES-1 of each digit.
train() {
  local method=$1 vocab=$2 speaker=$3 takes=$4 level=$5
  shift 5
  rm -f "$vocab.SAY" "$vocab.takes"
  for d in "$@"; do
    local files=()
    for ((i = 0; i < takes; i++)); do files+=("$(take "$d" "$speaker" "$i" "$level")"); done
    "$cli" "${method_settings[@]}" --set "Recognition_Method=$method" train "$vocab" "$d" \
      "${files[@]}" >/dev/null 2>&1 || true
  done
}

# answers METHOD VOCAB SPEAKER LEVEL ACCEPTANCE DIGITS...: "digit answer percent" for takes 10..19.
answers() {
  local method=$1 vocab=$2 speaker=$3 level=$4 acceptance=$5
  shift 5
  local files=()
  for d in "$@"; do for i in {10..19}; do files+=("$(take "$d" "$speaker" "$i" "$level")"); done; done
  "$cli" "${method_settings[@]}" --set "Recognition_Method=$method" \
    --set "Template_Acceptance=$acceptance" \
    --set "Consider_This_Vocabulary_To_Match_Fileno_1=$vocab" recognise --json "${files[@]}" \
    2>/dev/null |
    jq -r '[(.file | split("/") | last | split("_") | first), .golden.chara,
            ([.segments[].percent] | max // 0)] | @tsv'
}

# The spectral valleys as the bundled example uses them: every division analysed whole, the
# best character of each division making the Golden string.
method_settings=(--set Keep_Matching_Files_Entries_Scan_Accuracy=FLEXIBLE
  --set Keep_Entry_Matching_Accuracy=HIGHER --set Sample_processing_resolution=COMPLETE
  --set Multiple_Files=YES --set Number_of_files_to_scan=1 --set Send_words_one_by_one=YES)

all_digits=(0 1 2 3 4 5 6 7 8 9)
echo "## Accuracy: % of the 100 test takes of each speaker recognised right"
echo
echo "| method | takes | level | george | jackson | lucas | overall |"
echo "|---|---:|---|---:|---:|---:|---:|"
for method in TEMPLATES VALLEYS; do
  levels=(loud quiet mixed)
  # The valleys' activity test needs loud sound: at the recorded level it hears no word at all.
  [ "$method" = VALLEYS ] && levels=(normalised)
  for takes in 1 3 5; do
    for level in "${levels[@]}"; do
      train_level=$level test_level=$level
      [ "$level" = mixed ] && { train_level=loud; test_level=quiet; }
      row="| ${method,,} | $takes | $level |"
      total=0
      for speaker in "${speakers[@]}"; do
        vocab="$work/$speaker-$method-$takes-$train_level"
        [ -f "$vocab.SAY" ] || train "$method" "$vocab" "$speaker" "$takes" "$train_level" \
          "${all_digits[@]}"
        # The valleys' answer is the first character of the Golden string (a take may make
        # several); the templates' is the whole string, one word.
        right=$(answers "$method" "$vocab" "$speaker" "$test_level" 0 "${all_digits[@]}" |
          awk -F'\t' -v first="$([ "$method" = VALLEYS ] && echo 1 || echo 0)" '
            { answer = $2; if (first) { split($2, w, " "); answer = w[1] } }
            $1 == answer { n++ } END { print n + 0 }')
        row+=" $right |"
        total=$((total + right))
      done
      echo "$row $(echo "scale=1; $total / 3" | bc) |"
    done
  done
done
echo
echo "(level: loud = as recorded; quiet = training and test takes 20 dB quieter; mixed = trained"
echo "at the recorded level, test takes 20 dB quieter; normalised = every take's peak at -1 dB of"
echo "full scale. Acceptance 0: the nearest word is always the answer.)"

echo
echo "## Rejection: digits 0..6 trained (5 takes), test takes of 7..9 must be refused"
echo
for speaker in "${speakers[@]}"; do
  vocab="$work/$speaker-reject"
  train TEMPLATES "$vocab" "$speaker" 5 loud 0 1 2 3 4 5 6
  answers TEMPLATES "$vocab" "$speaker" loud 0 "${all_digits[@]}" >"$work/reject-$speaker.tsv"
done
default=$(sed -n 's/.*kDefaultTemplateAcceptance = \([0-9]*\);/\1/p' engine/ControlState.h)
echo "| acceptance | unknown words accepted | known words refused | known words wrong |"
echo "|---:|---:|---:|---:|"
for a in 0 10 20 30 35 40 45 50 60; do
  cat "$work"/reject-*.tsv | awk -F'\t' -v a="$a" -v d="$default" '
    { accepted = ($2 != "" && (a == 0 || $3 >= a)) }
    $1 >= 7 { unknown++; if (accepted) fa++ }
    $1 < 7 { known++; if (!accepted) fr++; else if ($2 != $1) wrong++ }
    END { printf "| %s%s | %.1f %% | %.1f %% | %.1f %% |\n", a, (a == d ? " (default)" : ""),
          100 * fa / unknown, 100 * fr / known, 100 * wrong / known }'
done

echo
# published_words SPEAKER PUBLISHED: scores the rankings PUBLISHED ("seconds<TAB>word" a line)
# against the words said: each word said is matched with the first ranking published after its
# end and before the end of the next word; a word with none is wrong, and so is one published as
# another word. Prints "published refused wrong median max", the latency counted from each
# word's end.
published_words() {
  paste <(printf '%s\n' "${order[@]}") <(printf '%s\n' "${ends[@]}") |
    awk -F'\t' -v published="$2" '
      BEGIN { n = split(published, lines, "\n"); for (i = 1; i <= n; i++) { split(lines[i], f, "\t"); t[i] = f[1] + 0; w[i] = f[2] } }
      { said[NR] = $1; end[NR] = $2 + 0 }
      END {
        j = 1; wrong = 0; refused = 0
        for (k = 1; k <= NR; k++) {
          while (j <= n && t[j] < end[k]) j++
          if (j > n || (k < NR && t[j] >= end[k + 1])) { wrong++; continue }
          if (w[j] == "") refused++; else if (w[j] != said[k]) wrong++
          printf "latency %.3f\n", t[j] - end[k]; j++
        }
        printf "summary %d %d %d\n", n, refused, wrong
      }' >"$work/latency-$1"
  local count refused wrong
  read -r _ count refused wrong <<<"$(grep summary "$work/latency-$1")"
  echo "$count $refused $wrong $(grep latency "$work/latency-$1" | sort -n -k2 | awk '{ l[NR] = $2 }
    END { if (NR) printf "%.2f %.2f\n", l[int((NR + 1) / 2)], l[NR]; else print "- -" }')"
}

echo "## A long recording: 30 test takes of each speaker with 1 s of faint noise between them"
echo
echo "At the default acceptance, so a word may be refused; wrong counts words taken for another or"
echo "not heard. recognise: the recording as a loaded sample. listen: the listening cycle hearing"
echo "it word by word through the simulated microphone in virtual time, and through the Qt"
echo "platform's virtual microphone in real time (tools/live_latency); the latency runs from the"
echo "end of each word's sound to its published Platinum word. The rows \"20 dB quieter\" hear the"
echo "same recording 20 dB quieter (in virtual time only): the automatic gain in front of the 8-bit"
echo "conversion hears the first word as it comes and lifts the words after it."
echo
echo "| speaker | words said | recognise: found | refused | wrong | listen: published | refused | wrong | latency median / max | real time: published | refused | wrong | latency median / max |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
# long_row LABEL FILE [real]: one row of the table for the long recording FILE of $speaker, heard
# with $vocab; with "real", also in real time through the Qt platform's virtual microphone.
long_row() {
  "$cli" "${method_settings[@]}" --set Recognition_Method=TEMPLATES \
    --set "Consider_This_Vocabulary_To_Match_Fileno_1=$vocab" recognise --json "$2" \
    2>/dev/null >"$work/recognised-$1.json"
  found=$(jq -r '[.segments[].chara | if . == "" then "-" else . end] | join(" ")' \
    "$work/recognised-$1.json")
  read -r -a heard <<<"$found"
  read -r refused wrong <<<"$(paste <(printf '%s\n' "${order[@]}") <(printf '%s\n' "${heard[@]}") |
    awk -F'\t' '$2 == "-" { r++; next } $1 != $2 { w++ } END { print r + 0, w + 0 }')"
  virtual=$("$cli" "${method_settings[@]}" --set Recognition_Method=TEMPLATES \
    --set "Consider_This_Vocabulary_To_Match_Fileno_1=$vocab" \
    --set "Consider_this_Lang_File_to_match=$lang" --set Speech_sampling_time_in_ms=5000 \
    --set Keep_Digital_Signal_Processing_level=Low --set Memory_Clean=YES \
    --set Enable_Artificial_Intelligence=YES --set Add_To_Language=NO \
    listen --capture "$2" --json 2>/dev/null | jq -r '[.t, .platinum[0].word] | @tsv')
  read -r v_count v_refused v_wrong v_median v_max <<<"$(published_words "$1-virtual" "$virtual")"
  real="- - - - -"
  if [ "${3:-}" = real ] && [ -x "$live" ]; then
    published=$(PARLOMAT_CAPTURE_FILE="$2" QT_QPA_PLATFORM=offscreen "$live" "$vocab" "$lang" \
      2>/dev/null)
    real=$(published_words "$1-real" "$published")
  fi
  read -r r_count r_refused r_wrong r_median r_max <<<"$real"
  echo "| $1 | ${#order[@]} | ${#heard[@]} | $refused | $wrong | $v_count | $v_refused | $v_wrong | $v_median / $v_max s | $r_count | $r_refused | $r_wrong | $r_median / $r_max s |"
}

lang="$work/digits"
for d in "${all_digits[@]}"; do
  "$cli" lang "$lang.Lang" --add "$d" --protocol "$d=100" >/dev/null
done
live=$(dirname "$cli")/live_latency
for speaker in "${speakers[@]}"; do
  vocab="$work/$speaker-TEMPLATES-5-loud"
  order=()
  parts=()
  ends=()
  clock=0
  for i in 10 11 12; do
    for d in 3 7 0 9 1 5 8 2 6 4; do
      f=$(take "$d" "$speaker" "$i" loud)
      order+=("$d")
      parts+=("$f" "$work/pause.wav")
      # The word ends with its last 10 ms that stand 6 dB over the noise of the pauses (RMS 0.004
      # of full scale against 0.002): takes are cut close to the speech, but not all to the
      # sample, and a fricative may fade for a while.
      spoken=$(sox "$f" -t dat - | awk '!/^;/ { n++; s += $2 * $2
        if (n % 80 == 0) { if (s / 80 > 0.004 ^ 2) last = n / 8000; s = 0 } }
        END { print last + 0 }')
      ends+=("$(echo "$clock + $spoken" | bc -l)")
      clock=$(echo "$clock + $(soxi -D "$f") + 1" | bc -l)
    done
  done
  [ -f "$work/pause.wav" ] || sox -n -r 8000 -b 16 -c 1 "$work/pause.wav" synth 1 whitenoise vol 0.002
  long="$work/long-$speaker.wav"
  sox "${parts[@]}" "$long"
  long_row "$speaker" "$long" real
  # The same recording 20 dB quieter: the gain lifts the words after the first (virtual time only).
  sox "$long" "$work/long-$speaker-quiet.wav" vol 0.1
  long_row "$speaker, 20 dB quieter" "$work/long-$speaker-quiet.wav"
done
