#!/usr/bin/env bash
# Installs what is missing, builds the programs and parlomat-cli, and recognises the bundled
# example takes with parlomat-cli. The tests and benchmarks are left to scripts/test.sh, which
# installs and builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh demo
scripts/build.sh --target parlomat-cli Chromaset Lexbench Tarnwick
cli=build/bin/parlomat-cli
ex=data/examples
# One vocabulary file, every division analysed whole, the best character of each division joined
# into the Golden character string that the language file's protocols are matched against.
settings=(--set "Consider_This_Vocabulary_To_Match_Fileno_1=$ex/Demo"
  --set Multiple_Files=YES --set Number_of_files_to_scan=1 --set Send_words_one_by_one=YES
  --set "Keep_Matching_Files_Entries_Scan_Accuracy=FLEXIBLE"
  --set "Keep_Entry_Matching_Accuracy=HIGHER" --set Sample_processing_resolution=COMPLETE
  --set "Consider_this_Lang_File_to_match=$ex/Demo")
for word in yes no stop; do
  echo "== $ex/$word.wav (the word \"$word\", a voice the vocabulary was not trained on)"
  "$cli" "${settings[@]}" process "$ex/$word.wav" | grep -E "^(words|golden character|recognised word):"
done
echo "== $ex/yes.wav heard live: the listening cycle on a virtual microphone, in virtual time"
"$cli" "${settings[@]}" --set Keep_Digital_Signal_Processing_level=Low \
  --set Speech_sampling_time_in_ms=3000 --set Voice_Grab_Delay=20000 --set Memory_Clean=YES \
  --set Enable_Artificial_Intelligence=YES --set Add_To_Language=NO \
  listen --capture "$ex/yes.wav"
echo "== Tarnwick's example data: its bundled takes heard live with Tarnwick's own settings"
scripts/evaluate-tarnwick.sh --bundled "$cli"

echo "== A voice trained from recorded takes and recognised by its templates"
# One take of each of three spoken digits (a real speaker, tests/data/spoken-digits) is trained
# into a vocabulary with its sound, each word gets a language record of its own name, and the
# speaker's other takes are recognised, one by one and then said in a row with pauses.
digits=tests/data/spoken-digits
voice=$(mktemp -d)
trap 'rm -rf "$voice"' EXIT
templates=(--set Recognition_Method=TEMPLATES)
for pair in zero:0 one:1 six:6; do
  word=${pair%%:*} digit=${pair##*:}
  "$cli" "${templates[@]}" train "$voice/Voice" "$word" "$digits/${digit}_jackson_0.wav"
  "$cli" lang "$voice/Voice.Lang" --add "$word" --protocol "$word=100" >/dev/null
done
heard=(--set "Consider_This_Vocabulary_To_Match_Fileno_1=$voice/Voice"
  --set "Consider_this_Lang_File_to_match=$voice/Voice")
"$cli" "${templates[@]}" "${heard[@]}" recognise "$digits"/{0,1,6}_jackson_1.wav
echo "-- six, zero, one said 0.4 s apart, heard live word by word (the time each was published):"
"$cli" "${templates[@]}" "${heard[@]}" --set Multiple_Files=YES --set Number_of_files_to_scan=1 \
  --set Send_words_one_by_one=YES --set Memory_Clean=YES --set Enable_Artificial_Intelligence=YES \
  --set Add_To_Language=NO --set Speech_sampling_time_in_ms=2000 \
  listen --capture "$digits/six-zero-one.wav" --json | sed -n 's/^{"t":\([0-9.]*\),.*"platinum":\[{"word":"\([^"]*\)".*/  \1 s: \2/p'
